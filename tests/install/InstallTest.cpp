// SPDX-FileCopyrightText: 2026 KESTO developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The installed tree, as a desktop, a manual reader and a software centre meet it: this build
// installed into a fresh prefix, its files checked, and Debian's validators run on the entry
// and the metainfo where they are installed.

#include "KestoVersion.h"
#include "LogTestSupport.h"
#include "RunProgram.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <sys/stat.h>

namespace kesto::testing {
namespace {

namespace fs = std::filesystem;

// Runs `args` with standard output and error together in `outputFile`.
ProgramOutput runTogether(std::vector<std::string> args, const fs::path& outputFile) {
    return runProgram(std::move(args), outputFile, outputFile);
}

// Looks through the folders of PATH in order and gives the first match that may be executed, or
// nothing. With "/usr/bin:/bin" the first pass takes offsets 0 to 8 and the second 9 to 13;
// `start` is then 14, past the size of 13, and the loop ends. An empty entry gives a relative
// path, which means the current folder.
std::optional<fs::path> inPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        // The last folder has no colon after it: find gives npos, and min brings that back to the
        // end of the string.
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const fs::path candidate = fs::path(folders.substr(start, end - start)) / program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return std::nullopt;
}

// The width and height a PNG file's header gives.
std::pair<int, int> pngSize(const fs::path& path) {
    const std::string bytes = fileBytes(path);
    // The size can be read only if 24 bytes are there: 8 of signature, 4 of chunk length, 4 of
    // chunk type, then width and height at 4 each. Anything shorter or without the signature gives
    // 0 by 0, which matches no icon folder.
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0)
        return {0, 0};
    // PNG numbers have their highest byte first: 00 00 01 00 gives 1 << 8 = 256. The casts to
    // unsigned char keep a byte of 0x80 or more from turning negative and spoiling the other bits.
    auto big = [&](std::size_t at) {
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) << 24 |
                                static_cast<unsigned char>(bytes[at + 1]) << 16 |
                                static_cast<unsigned char>(bytes[at + 2]) << 8 |
                                static_cast<unsigned char>(bytes[at + 3]));
    };
    return {big(16), big(20)};
}

// One install for the whole suite: it copies every file of the program.
class InstalledTree : public ::testing::Test {
protected:
    // Runs once before the first test. Everything it sets is static, because each test gets a
    // fixture object of its own and only statics are shared between them.
    static void SetUpTestSuite() {
        folder = new TempDir;
        prefix = folder->folder() / "prefix";
        // The result is kept, not checked here, so that SetUp can report it in each test.
        installed =
            runTogether({KESTO_CMAKE, "--install", KESTO_BUILD_DIR, "--prefix", prefix.string()},
                        folder->folder() / "install.log");
    }
    static void TearDownTestSuite() {
        // The folder is held by pointer so that it can be let go here, when the suite's last test
        // is done. `prefix` and the paths from at() point into it and must not be used afterwards.
        delete folder;
        folder = nullptr;
    }
    // A failed install stops each test before its body, with the install's own output, instead of
    // a string of missing files.
    void SetUp() override { ASSERT_EQ(installed.exit, 0) << installed.out; }

    static fs::path at(const std::string& relative) { return prefix / relative; }
    // Every call writes to the same run.log, so runs must follow one another; what a test needs
    // later is in the returned output.
    static ProgramOutput runHere(std::vector<std::string> args) {
        return runTogether(std::move(args), folder->folder() / "run.log");
    }

    static inline TempDir* folder = nullptr;
    static inline fs::path prefix;
    static inline ProgramOutput installed;
};

TEST_F(InstalledTree, HoldsEveryFileWhereTheDesktopLooks) {
    const std::vector<std::string> files = {
        "bin/kesto",
        "bin/kesto-index",
        "share/kesto/KESTOW.HLP",
        "share/applications/kesto.desktop",
        "share/icons/hicolor/scalable/apps/kesto.svg",
        "share/man/man1/kesto.1",
        "share/man/man1/kesto-index.1",
        "share/man/ja/man1/kesto.1",
        "share/man/ja/man1/kesto-index.1",
        std::string("share/metainfo/") + KESTO_METAINFO_NAME,
    };
    for (const std::string& file : files)
        EXPECT_TRUE(fs::is_regular_file(at(file))) << file;
    // Being present is not enough for the programs: the install must also have kept their execute
    // permission.
    for (const char* program : {"bin/kesto", "bin/kesto-index"})
        EXPECT_EQ(::access(at(program).c_str(), X_OK), 0) << program;
}

TEST_F(InstalledTree, IconsHaveTheSizeTheirFolderNames) {
    // The folder's name and the picture must agree: for 48 the icon under "48x48" has to be 48
    // wide and 48 high.
    for (const int size : {16, 22, 32, 48, 64, 128, 256}) {
        const std::string name = std::to_string(size) + "x" + std::to_string(size);
        const fs::path icon = at("share/icons/hicolor/" + name + "/apps/kesto.png");
        EXPECT_EQ(pngSize(icon), std::make_pair(size, size)) << icon;
    }
    // The SVG is checked as text: it must start with its root element, have a viewBox to scale by,
    // and run to its closing tag, which a file cut short would lack.
    const std::string svg = fileBytes(at("share/icons/hicolor/scalable/apps/kesto.svg"));
    EXPECT_TRUE(svg.starts_with("<svg ") && svg.find("viewBox=") != std::string::npos &&
                svg.ends_with("</svg>\n"));
}

TEST_F(InstalledTree, DesktopEntryOpensLogsAndValidates) {
    const fs::path entry = at("share/applications/kesto.desktop");
    const std::string text = fileBytes(entry);
    // The line feed on each side makes these whole-line matches, so a longer key that ends in the
    // same words, or a value with more after it, does not count.
    for (const char* line :
         {"\nExec=kesto %f\n", "\nIcon=kesto\n", "\nMimeType=text/x-log;text/plain;\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line;
    // [^\n]* keeps the match on one line, so the word has to be among that key's own values.
    EXPECT_TRUE(std::regex_search(text, std::regex("\nKeywords=[^\n]*log;")));
    EXPECT_TRUE(std::regex_search(text, std::regex("\nKeywords\\[ja\\]=[^\n]*通信ログ;")));

    // Looked for only after the text checks, so those still count on a machine without the
    // validator: a failure above is not hidden by the skip.
    const std::optional<fs::path> validator = inPath("desktop-file-validate");
    if (!validator)
        GTEST_SKIP() << "missing desktop-file-validate (Debian: desktop-file-utils)";
    const ProgramOutput checked = runHere({validator->string(), entry.string()});
    EXPECT_EQ(checked.exit, 0) << checked.out;
    EXPECT_EQ(checked.out.find("error"), std::string::npos) << checked.out;
}

// The metainfo's screenshots are the README's pictures: each one it names is in docs/.
TEST_F(InstalledTree, MetainfoShowsTheReadmePicturesAndValidates) {
    const fs::path metainfo = at(std::string("share/metainfo/") + KESTO_METAINFO_NAME);
    const std::string text = fileBytes(metainfo);
    // An "@" left in the text is taken as a placeholder that the build did not replace.
    EXPECT_EQ(text.find('@'), std::string::npos) << "a setting was not filled in";
    EXPECT_NE(text.find("<launchable type=\"desktop-id\">kesto.desktop</launchable>"),
              std::string::npos);
    const std::string readme = fileBytes(fs::path(KESTO_SOURCE_DIR) / "README.md");
    // The group keeps only the part from "docs/" on, whatever address comes before it, which is
    // the form both the source tree and the README use. [^<] stops a match from running on into
    // the next element.
    const std::regex image("<image>[^<]*/(docs/[^<]+\\.png)</image>");
    int images = 0;
    for (auto match = std::sregex_iterator(text.begin(), text.end(), image);
         match != std::sregex_iterator(); ++match, ++images) {
        const std::string picture = (*match)[1];
        EXPECT_TRUE(fs::is_regular_file(fs::path(KESTO_SOURCE_DIR) / picture)) << picture;
        // "](" and ")" are Markdown's marks around a target, so the picture must really be shown
        // or linked, not just mentioned.
        EXPECT_NE(readme.find("](" + picture + ")"), std::string::npos) << picture;
    }
    // Without this, metainfo with no matching picture would pass, as the loop would have nothing
    // to check.
    EXPECT_GE(images, 1);
    EXPECT_NE(text.find("<project_license>GPL-3.0-or-later</project_license>"), std::string::npos);

    const std::optional<fs::path> validator = inPath("appstreamcli");
    if (!validator)
        GTEST_SKIP() << "missing appstreamcli (Debian: appstream)";
    // --no-net keeps the validator from fetching the addresses in the metainfo, so the result does
    // not depend on a connection.
    const ProgramOutput checked =
        runHere({validator->string(), "validate", "--no-net", metainfo.string()});
    EXPECT_EQ(checked.exit, 0) << checked.out;
}

TEST_F(InstalledTree, ManualPagesAreFilledInAndNameEveryOption) {
    // The strings are searched for in the page's source, not in its rendered form: a hyphen is
    // written "\-" there and bold text stands between \fB and \fR.
    const struct {
        const char* page;
        std::vector<std::string> options;
    } pages[] = {
        {"share/man/man1/kesto.1", {"\\-\\-help", "\\-\\-version", "\\-h", "\\-v", "KESTOW.HLP"}},
        {"share/man/ja/man1/kesto.1", {"\\-\\-help", "\\-\\-version", "KESTOW.HLP"}},
        {"share/man/man1/kesto-index.1",
         {"\\-\\-utf8", "\\-\\-contents", "\\-\\-search", "\\-\\-fold", "\\-\\-help",
          "\\-\\-version", "\\fBmatch\\fR<TAB>", "\\fBmatches\\fR<TAB>", "\\fBfile\\fR<TAB>"}},
        {"share/man/ja/man1/kesto-index.1",
         {"\\-\\-utf8", "\\-\\-contents", "\\-\\-search", "\\-\\-fold", "\\fBfile\\fR<TAB>"}},
    };
    for (const auto& manual : pages) {
        const std::string text = fileBytes(at(manual.page));
        EXPECT_NE(text.find(".TH "), std::string::npos) << manual.page;
        // The macro is joined to the literal at compile time, so a page still carrying another
        // version than this build's fails.
        EXPECT_NE(text.find("kesto " KESTO_VERSION), std::string::npos) << manual.page;
        EXPECT_EQ(text.find('@'), std::string::npos) << manual.page;
        for (const std::string& option : manual.options)
            EXPECT_NE(text.find(option), std::string::npos) << manual.page << ": " << option;
    }
}

// Every option a program's --help lists is described in both its manual pages, the English
// and the Japanese one: an option added to a program and to one page only is caught here.
TEST_F(InstalledTree, ManualPagesDescribeEveryOptionOfTheHelp) {
    const struct {
        const char* program;
        std::vector<const char*> pages;
    } programs[] = {
        {"bin/kesto", {"share/man/man1/kesto.1", "share/man/ja/man1/kesto.1"}},
        {"bin/kesto-index", {"share/man/man1/kesto-index.1", "share/man/ja/man1/kesto-index.1"}},
    };
    // An option begins a word of the help: "--fold", "[--crlf]", "--utf8 |", not "look-alikes".
    const std::regex option(R"((?:^|[\s\[|(])(--?[a-z][a-z0-9-]*))");
    for (const auto& program : programs) {
        // The options come from the installed program itself, so the list to check grows with the
        // program and needs no change here.
        const ProgramOutput help = runHere({at(program.program).string(), "--help"});
        ASSERT_EQ(help.exit, 0) << program.program;
        // A set, because the help may name an option more than once.
        std::set<std::string> options;
        for (auto match = std::sregex_iterator(help.out.begin(), help.out.end(), option);
             match != std::sregex_iterator(); ++match)
            options.insert((*match)[1]);
        // Guards against a help text or pattern that yields next to nothing, in which case the
        // loops below would pass with little checked.
        EXPECT_GE(options.size(), 2u) << program.program << ": " << help.out;
        for (const char* page : program.pages) {
            const std::string text = fileBytes(at(page));
            for (const std::string& name : options) {
                // As man pages write it: every "-" escaped.
                std::string written;
                // "--crlf" becomes "\-\-crlf" here, the form searched for in the page's source.
                for (const char c : name)
                    written += c == '-' ? std::string("\\-") : std::string(1, c);
                EXPECT_NE(text.find(written), std::string::npos) << page << ": " << name;
            }
        }
    }
}

// The installed programs run from the prefix and find their help file there.
TEST_F(InstalledTree, ProgramsRunFromThePrefix) {
    // Errors and normal output share one file, so the equality also fails if the program prints a
    // warning beside its version and licence.
    EXPECT_EQ(runHere({at("bin/kesto").string(), "--version"}).out,
              "kesto " KESTO_VERSION "\n" KESTO_LICENSE_TEXT);
    EXPECT_EQ(runHere({at("bin/kesto-index").string(), "--version"}).out,
              "kesto-index " KESTO_VERSION "\n" KESTO_LICENSE_TEXT);
    // Reached by way of bin/.. to follow the path from the programs' own folder to the help file,
    // wherever the prefix lies.
    EXPECT_TRUE(fs::is_regular_file(at("bin/../share/kesto/KESTOW.HLP")));
}

} // namespace
} // namespace kesto::testing
