#pragma once
// What a storage operation gives back: a value, or an error with a code the
// caller can act on and a message in Chinese the user can read.

#include <optional>
#include <string>
#include <utility>

namespace quorvane::storage {

enum class ErrorCode {
    CannotOpen,    // the file or server cannot be reached or opened
    Locked,        // another program held the database longer than the wait
    Corrupt,       // the file is damaged or not an SQLite database
    NotLibrary,    // a database of something else
    NewerSchema,   // written by a newer Quorvane
    Invalid,       // the caller's input is refused (the message names the field)
    NotFound,      // no such material or mix
    Conflict,      // a unique value is taken (a mix number)
    Failed,        // anything else the database said
};

struct Error {
    ErrorCode code = ErrorCode::Failed;
    std::string message;
};

template <typename T>
struct Result {
    std::optional<T> value;
    Error error;   // meaningful exactly when there is no value

    static Result success(T v) { return Result{std::move(v), {}}; }
    static Result failure(Error e) { return Result{std::nullopt, std::move(e)}; }
    bool ok() const { return value.has_value(); }
    const T& operator*() const { return *value; }
    T& operator*() { return *value; }
    const T* operator->() const { return &*value; }
    T* operator->() { return &*value; }
};

// Thrown inside a transaction's work and turned into an Error by it.
struct Failure {
    Error error;
};

} // namespace quorvane::storage
