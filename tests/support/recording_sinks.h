#pragma once
// Stand-ins for a window: they keep what a form shows and writes.

#include "message_sink.h"
#include "report_sink.h"

#include <string>
#include <vector>

struct ShownBox {
    std::string text;
    std::string title;
    bool critical;
};

struct RecordingSinks : quorvane::MessageSink, quorvane::ReportSink {
    std::string document;
    std::vector<ShownBox> boxes;

    void putText(const std::string& text, bool newLine) override
    {
        document += quorvane::reportLineText(text, newLine);
    }
    void information(const std::string& text, const std::string& title) override { boxes.push_back({text, title, false}); }
    void critical(const std::string& text, const std::string& title) override { boxes.push_back({text, title, true}); }

    // The report as its lines; the document starts with the line break of the first line.
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        std::size_t pos = 0;
        while (true) {
            const std::size_t next = document.find("\r\n", pos);
            out.push_back(document.substr(pos, next - pos));
            if (next == std::string::npos)
                break;
            pos = next + 2;
        }
        return out;
    }
};
