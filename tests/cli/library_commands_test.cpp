// quorvane-mix library and mixes, run in-process on a library file of the test's own.

#include "library_command_fixture.h"

#include <QTemporaryDir>

#include <fstream>
#include <sstream>

namespace quorvane::cli::testing {
namespace {

// Adds nothing to the fixture. Each test gets its own QTemporaryDir, so no test sees another's
// materials.
class LibraryCommandsTest : public LibraryCommandFixture {};

// A full cement record with kind, source, lot, report number, notes and properties. The first add
// of it in a library becomes material 1.
const char* kCement = R"({"kind": "水泥", "name": "普通硅酸盐水泥", "source": "海螺 芜湖厂", "lot": "A-1",
  "test_date": "2026-03-01", "report_no": "SN-7", "notes": "袋装",
  "properties": {"type": "P·O", "strength_grade": "42.5", "fce": 45.0, "density": 3100}})";
// Here kind is given as "sand", but the list prints it as 砂, so kinds are shown in a fixed form
// rather than as typed.
const char* kSand = R"({"kind": "sand", "name": "砂石", "source": "赣江", "lot": "S-9", "test_date": "2026-02-28",
  "properties": {"fineness": "细砂", "fineness_modulus": 2.15, "moisture": 3.5}})";

TEST_F(LibraryCommandsTest, AddListShowAndRetireMaterials)
{
    // write returns the file's path, so the JSON is already on disk when add reads it.
    Outcome added = lib({"library", "add", write("c.json", kCement)});
    ASSERT_EQ(added.status, 0) << added.err;
    // Ids start at 1 in an empty library.
    EXPECT_EQ(added.json()["material"], 1);
    ASSERT_EQ(lib({"library", "add", write("s.json", kSand)}).status, 0);

    Outcome list = lib({"library", "list"});
    ASSERT_EQ(list.status, 0) << list.err;
    // The list prints one tab-separated row per material in id order, then the total. fce 45.0
    // prints as 45, and each property comes with its label and unit.
    EXPECT_EQ(list.out, "编号\t种类\t名称\t来源\t批号\t检测日期\t性能\n"
                        "1\t水泥\t普通硅酸盐水泥\t海螺 芜湖厂\tA-1\t2026-03-01\t品种 P·O，强度等级 42.5，28 d 胶砂抗压强度 fce 45 MPa，密度 3100 kg/m³\n"
                        "2\t砂\t砂石\t赣江\tS-9\t2026-02-28\t粗细程度 细砂，细度模数 2.15，含水率 3.5 %\n"
                        "共 2 种材料\n");
    // 细砂 appears only in the sand's fineness property, so this single match shows that the search
    // reaches properties and not just name and source.
    Outcome found = lib({"library", "list", "--search", "细砂", "--json"});
    ASSERT_EQ(found.status, 0);
    ASSERT_EQ(found.json().size(), 1u);
    EXPECT_EQ(found.json()[0]["latest"]["properties"]["fineness_modulus"], 2.15);

    // A new test: the old record stays in the history.
    ASSERT_EQ(lib({"library", "add", write("c2.json", R"({"name": "普通硅酸盐水泥", "test_date": "2026-04-01", "lot": "A-2",
        "properties": {"type": "P·O", "strength_grade": "42.5", "fce": 46.1}})"), "--material", "1"}).status, 0);
    // show prints JSON without --json, holding the latest record and the full history.
    Outcome shown = lib({"library", "show", "1"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    const auto j = shown.json();
    EXPECT_EQ(j["latest"]["lot"], "A-2");
    // history holds both tests, oldest first. Only the first record carried the notes 袋装, and the
    // second one's lack of notes leaves them there.
    ASSERT_EQ(j["history"].size(), 2u);
    EXPECT_EQ(j["history"][0]["notes"], "袋装");
    EXPECT_EQ(j["history"][0]["properties"]["strength_grade"], "42.5");

    // Retiring hides material 2 from the plain list, while --all still shows it with a marker.
    ASSERT_EQ(lib({"library", "retire", "2"}).status, 0);
    EXPECT_TRUE(contains(lib({"library", "list"}).out, "共 1 种材料"));
    EXPECT_TRUE(contains(lib({"library", "list", "--all"}).out, "（已停用）"));
}

// One refused command: its arguments, the exit status expected, and a piece of the stderr text.
struct Refusal {
    std::vector<std::string> args;
    int status;
    const char* message;
};

TEST_F(LibraryCommandsTest, RefusalsSayWhatIsWrong)
{
    // 2026-02-30 is not a real date, so add fails on test_date even though the rest of the file
    // parses.
    const std::string bad = write("bad.json", R"({"kind": "cement", "name": "水泥", "test_date": "2026-02-30",
        "properties": {"type": "P·O", "strength_grade": "42.5"}})");
    const std::string notJson = write("x.json", "砂石 细砂");
    const std::string notDb = write("notes.txt", "这不是数据库，只是一些文字，砂石、细砂、水泥。\n");
    // Status 2 marks a command line that can't be used: a missing or unknown operation, a bad id,
    // an option not meant for that operation, or missing --name. The d.qvmix cases are refused for
    // that reason before the file is read. Status 1 marks input that fails when it is read or
    // looked up.
    const std::vector<Refusal> cases = {
        {{"library"}, 2, "library 需要一个操作"},
        {{"library", "frob"}, 2, "library 没有操作“frob”"},
        {{"library", "show"}, 2, "library show 需要一个材料编号"},
        {{"library", "show", "x1"}, 2, "材料编号应为正整数编号（收到“x1”）"},
        {{"library", "list", "--material", "1"}, 2, "选项 --material 不用于 library list"},
        {{"library", "add", bad}, 1, "检测日期（test_date）应为“年-月-日”的日期"},
        {{"library", "add", notJson}, 1, "不是有效的 JSON"},
        {{"library", "add", path("none.json")}, 1, "无法读取"},
        {{"library", "show", "9"}, 1, "没有编号为 9 的材料"},
        {{"mixes", "show", "PB-2026-404"}, 1, "没有编号为“PB-2026-404”的配合比"},
        {{"mixes", "list", "--status", "完成"}, 2, "--status 应为 草稿、试配中、已确定、停用 之一"},
        {{"mixes", "add", path("d.qvmix")}, 2, "mixes add 需要 --name 名称"},
        {{"mixes", "add", path("d.qvmix"), "--name", "C30", "--use", "cement"}, 2, "--use 应为 用途=材料编号"},
    };
    for (const Refusal& c : cases) {
        // The trace names only the first two arguments, so cases that share them are told apart by
        // the stderr text streamed on failure.
        SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
        Outcome o = lib(c.args);
        EXPECT_EQ(o.status, c.status) << o.err;
        // contains is a substring check, so the full message may carry more text.
        EXPECT_TRUE(contains(o.err, c.message)) << o.err;
    }
    // A file that is not a library is refused and left as it was.
    const std::string before = read(notDb);
    // This calls run with --db directly rather than lib, so the library opened is the text file.
    Outcome o = run({"library", "list", "--db", notDb});
    EXPECT_EQ(o.status, 1);
    EXPECT_TRUE(contains(o.err, "不是 SQLite 数据库")) << o.err;
    EXPECT_EQ(read(notDb), before);
}

TEST_F(LibraryCommandsTest, AStoredMixExportsAsADesignFileThatDesignReads)
{
    // The cement becomes material 1, which --use cement=1 names below.
    ASSERT_EQ(lib({"library", "add", write("c.json", kCement)}).status, 0);
    const std::string designFile = path("泵送.qvmix");
    {
        // design --template prints a design file on stdout. It is saved at designFile's path so
        // mixes add can read it.
        Outcome templ = run({"design", "--template"});
        ASSERT_EQ(templ.status, 0);
        write("泵送.qvmix", templ.out);
    }
    // --use maps the role cement to material 1, and --status 已确定 stores the mix as approved.
    Outcome added = lib({"mixes", "add", designFile, "--name", "C30 泵送", "--special", "抗渗 P8", "--status", "已确定",
                         "--use", "cement=1"});
    ASSERT_EQ(added.status, 0) << added.err;
    // The library gives the mix its number, prefixed PB-.
    const std::string number = added.json()["number"];
    EXPECT_EQ(number.substr(0, 3), "PB-");
    // The summary is built from the cement's source, name, type, strength grade and lot.
    EXPECT_EQ(added.json()["materials"][0]["summary"], "海螺 芜湖厂 普通硅酸盐水泥 P·O 42.5 批号 A-1");

    const std::string out = path("导出.qvmix");
    Outcome exported = lib({"mixes", "export", number, out});
    ASSERT_EQ(exported.status, 0) << exported.err;
    EXPECT_EQ(read(out), read(designFile));   // byte for byte
    // The exported file is a design file that design accepts as it is.
    Outcome designed = run({"design", out});
    EXPECT_EQ(designed.status, 0) << designed.err;
    EXPECT_TRUE(contains(designed.out, "C30"));

    // A new cement test that moves fce by more than 5 % marks the mix: 45 → 48 is 6.7 %.
    Outcome retest = lib({"library", "add", write("c3.json", R"({"name": "普通硅酸盐水泥", "test_date": "2026-05-01",
        "properties": {"type": "P·O", "strength_grade": "42.5", "fce": 48}})"), "--material", "1"});
    ASSERT_EQ(retest.status, 0) << retest.err;
    // marked lists the mixes flagged by this new test; the only mix in the library is among them.
    EXPECT_EQ(retest.json()["marked"][0], number);
    EXPECT_TRUE(contains(retest.err, "需重新设计（JGJ 55-2011 第 6.2.6 条）"));
    Outcome list = lib({"mixes", "list", "--grade", "C30"});
    // The list row holds the number, name, grade, a 180 mm value taken from the template, status,
    // special requirement and the redesign note.
    EXPECT_TRUE(contains(list.out, number + "\tC30 泵送\tC30\t180 mm\t已确定\t抗渗 P8\t需重新设计（JGJ 55-2011 第 6.2.6 条）")) << list.out;
    Outcome shown = lib({"mixes", "show", number});
    EXPECT_TRUE(contains(shown.json()["redesign"].get<std::string>(), "fce 由 45 变为 48 MPa"));
    // show also repeats the warning on stderr.
    EXPECT_TRUE(contains(shown.err, "需重新设计"));
}

TEST_F(LibraryCommandsTest, ExportAndImportMoveTheWholeLibrary)
{
    ASSERT_EQ(lib({"library", "add", write("c.json", kCement)}).status, 0);
    ASSERT_EQ(lib({"library", "add", write("s.json", kSand)}).status, 0);
    const std::string backup = path("备份.json");
    ASSERT_EQ(lib({"library", "export", backup}).status, 0);
    const std::string other = path("另一个.sqlite");
    // The import goes into a second library in the same folder that holds nothing yet.
    Outcome imported = run({"library", "import", backup, "--db", other});
    ASSERT_EQ(imported.status, 0) << imported.err;
    EXPECT_EQ(imported.json()["materials"], 2);
    // Listing both libraries gives the same text, ids included.
    EXPECT_EQ(run({"library", "list", "--db", other}).out, lib({"library", "list"}).out);
    // Not twice.
    Outcome again = run({"library", "import", backup, "--db", other});
    // The second import fails with status 1 because the target already holds materials.
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(contains(again.err, "导入只进入空的材料库")) << again.err;
    // To standard output without a file.
    Outcome toOut = lib({"library", "export"});
    EXPECT_EQ(toOut.json()["format"], "quorvane-library");
}

} // namespace
} // namespace quorvane::cli::testing
