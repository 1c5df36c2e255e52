// The shared file and environment rules: what a private open refuses (and that it never
// blocks), whole-buffer writes, private directories and the one integer rule.
#include "fileio/environmentinteger.h"
#include "fileio/privatedirectory.h"
#include "fileio/privatefile.h"
#include "fileio/recordline.h"
#include "fileio/writeall.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// The tests plant files, links, FIFOs and directories in a fresh temporary folder and check what
// the private open and the private directory call accept, tighten or refuse, looking at content
// and mode afterwards to see that a refusal changed nothing. Opens on planted names run in a
// helper thread with a time limit, because opening a FIFO can block for good. The remaining tests
// cover a large write through a pipe, the cleaning of record fields and the parsing of integers.
// Rows that need a file of another user run only as root.
constexpr uid_t kOtherUser = 54321;

std::string readText(const std::string& path)
{
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The mode is set by chmod because the one a file is created with is cut down by the umask. The
// temporary stream is closed at the end of its statement, so the text is on file before the mode
// changes.
void writeText(const std::string& path, const std::string& text, mode_t mode)
{
    std::ofstream(path) << text;
    chmod(path.c_str(), mode);
}

// Uses lstat so that a symbolic link is judged itself and not its target. A missing file gives 0.
mode_t modeOf(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

class FileIoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char dirTemplate[] = "/tmp/yvk-fileio-XXXXXX";
        ASSERT_NE(mkdtemp(dirTemplate), nullptr);
        m_dir = dirTemplate;
        m_target = m_dir + "/target";
        m_path = m_dir + "/file";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Opens in a thread of its own, so a blocking open fails the test instead of hanging it.
    // A stuck open is released by opening the FIFO's other end.
    int openWithin(int flags, std::chrono::seconds limit, bool* returned)
    {
        // Shared with the detached thread, which may still be inside set_value when this function
        // has already returned.
        auto result = std::make_shared<std::promise<std::pair<int, int>>>();
        std::future<std::pair<int, int>> answer = result->get_future();
        std::thread([path = m_path, flags, result] {
            // errno belongs to each thread, so it is taken here, right after the open, and travels
            // to the caller together with the descriptor.
            const int fd = yvk::openPrivateFile(path, flags);
            result->set_value({fd, errno});
        }).detach();
        *returned = answer.wait_for(limit) == std::future_status::ready;
        if (!*returned) {
            // On Linux, opening a FIFO for both reading and writing succeeds without a partner and
            // supplies both ends, so it wakes a stuck reader as well as a stuck writer.
            const int release = open(m_path.c_str(), O_RDWR | O_NONBLOCK);
            answer.wait();
            close(release);
        }
        const std::pair<int, int> opened = answer.get();
        // Set last, after the calls above that may change it, because callers read errno as if
        // they had opened the file themselves.
        errno = opened.second;
        return opened.first;
    }

    std::string m_dir;
    std::string m_target; // another file of ours that a planted name might lead to
    std::string m_path;   // the fixed name that is opened
};

struct PlantedCase {
    const char* name;
    std::function<bool(const std::string& path, const std::string& target)> plant; // false: skip
    int flags;
    bool opens;
    const char* contentAfter;  // of the name, when it opens; of the target otherwise
};
} // namespace

TEST_F(FileIoTest, PrivateOpenRefusesWhatWasPlantedAtTheNameWithoutBlocking)
{
    const int readOnly = O_RDONLY;
    // Truncation makes a followed link visible: the target would then be empty instead of still
    // reading "precious".
    const int replace = O_WRONLY | O_CREAT | O_TRUNC;
    // The modes mark the rule: a file that others can only read (0644) is opened and tightened to
    // 0600, while one that the group (0620) or everyone (0602) can write is refused, since its
    // content may not be ours.
    const PlantedCase cases[] = {
        {"own private file, read",
         [](auto& p, auto&) { writeText(p, "mine", 0600); return true; }, readOnly, true, "mine"},
        {"own private file, replaced",
         [](auto& p, auto&) { writeText(p, "old text", 0600); return true; }, replace, true, ""},
        {"own readable file, written and tightened",
         [](auto& p, auto&) { writeText(p, "old", 0644); return true; }, O_WRONLY | O_APPEND, true, "old"},
        {"missing file, created",
         [](auto&, auto&) { return true; }, O_WRONLY | O_CREAT, true, ""},
        {"symbolic link to a file of ours",
         [](auto& p, auto& t) { return symlink(t.c_str(), p.c_str()) == 0; }, replace, false, "precious"},
        {"hard link to a file of ours",
         [](auto& p, auto& t) { return link(t.c_str(), p.c_str()) == 0; }, replace, false, "precious"},
        {"FIFO, read", [](auto& p, auto&) { return mkfifo(p.c_str(), 0600) == 0; }, readOnly, false, "precious"},
        {"FIFO, written", [](auto& p, auto&) { return mkfifo(p.c_str(), 0600) == 0; }, replace, false, "precious"},
        {"group-writable file",
         [](auto& p, auto&) { writeText(p, "theirs", 0620); return true; }, replace, false, "precious"},
        {"world-writable file",
         [](auto& p, auto&) { writeText(p, "theirs", 0602); return true; }, readOnly, false, "precious"},
        {"directory", [](auto& p, auto&) { return mkdir(p.c_str(), 0700) == 0; }, readOnly, false, "precious"},
        {"another user's file",
         [](auto& p, auto&) {
             writeText(p, "theirs", 0600);
             // Only root can give a file away; without that the row cannot be set up.
             return geteuid() == 0 && chown(p.c_str(), kOtherUser, kOtherUser) == 0;
         },
         replace, false, "precious"},
    };
    for (const PlantedCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The row before may have left a link, a FIFO or a directory at the name. Removing a link
        // does not touch its target, which is written anew for each row.
        fs::remove_all(m_path);
        writeText(m_target, "precious", 0600);
        if (!c.plant(m_path, m_target)) {
            std::printf("skipped: %s (needs root)\n", c.name);
            continue;
        }
        bool returned = false;
        const int fd = openWithin(c.flags, std::chrono::seconds(5), &returned);
        EXPECT_TRUE(returned) << "the open blocked";
        EXPECT_EQ(fd >= 0, c.opens) << std::strerror(errno);
        if (fd >= 0) {
            close(fd);
            EXPECT_EQ(readText(m_path), c.contentAfter);
            EXPECT_EQ(modeOf(m_path), mode_t(0600));
        } else {
            EXPECT_NE(errno, 0);
            // A refused open must leave the target's text and mode alone; tightening or truncating
            // through a link before refusing would show up here.
            EXPECT_EQ(readText(m_target), c.contentAfter);
            EXPECT_EQ(modeOf(m_target), mode_t(0600));
        }
    }
}

TEST_F(FileIoTest, PrivateOpenReportsAMissingFileAndARefusalApart)
{
    // Callers can tell the two failures apart by errno: ENOENT when there is no file, EPERM when
    // there is one but it is refused.
    EXPECT_EQ(yvk::openPrivateFile(m_path, O_RDONLY), -1);
    EXPECT_EQ(errno, ENOENT);
    writeText(m_path, "x", 0666);
    EXPECT_EQ(yvk::openPrivateFile(m_path, O_RDONLY), -1);
    EXPECT_EQ(errno, EPERM);
}

TEST_F(FileIoTest, PrivateOpenLeavesTheDescriptorBlockingAndCloseOnExec)
{
    const int fd = yvk::openPrivateFile(m_path, O_RDWR | O_CREAT | O_EXCL);
    ASSERT_GE(fd, 0);
    // The open itself may not block, but the descriptor must come back without O_NONBLOCK, or
    // later reads and writes could fail with EAGAIN.
    EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
    EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
    close(fd);
    // The file now exists, so O_EXCL must fail with the system's own EEXIST and not be reported as
    // a refusal.
    EXPECT_EQ(yvk::openPrivateFile(m_path, O_RDWR | O_CREAT | O_EXCL), -1);
    EXPECT_EQ(errno, EEXIST);
}

TEST_F(FileIoTest, WriteAllDeliversABufferLargerThanThePipeHolds)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    // This is 1048576 bytes, while a Linux pipe holds 65536 by default. The reader therefore has
    // to run at the same time, or writeAll would wait forever for room.
    const std::string text(1 << 20, 'y');
    std::future<std::string> received = std::async(std::launch::async, [reader = ends[0]] {
        std::string all;
        char buffer[4096];
        ssize_t n;
        while ((n = read(reader, buffer, sizeof buffer)) > 0)
            all.append(buffer, size_t(n));
        return all;
    });
    EXPECT_TRUE(yvk::writeAll(ends[1], text));
    // The reader's loop ends only when read returns 0, which needs the write end closed; asking
    // for the result before this would hang.
    close(ends[1]);
    EXPECT_EQ(received.get(), text);
    close(ends[0]);
    EXPECT_FALSE(yvk::writeAll(-1, text));
}

TEST_F(FileIoTest, PrivateDirectoryIsCreatedTightenedOrRefused)
{
    const std::string fresh = m_dir + "/fresh";
    EXPECT_TRUE(yvk::ensurePrivateDirectory(fresh));
    EXPECT_EQ(modeOf(fresh), mode_t(0700));

    const std::string loose = m_dir + "/loose";
    ASSERT_EQ(mkdir(loose.c_str(), 0777), 0);
    // The umask may have removed bits from the mode given to mkdir, so the loose mode is set
    // explicitly.
    chmod(loose.c_str(), 0777);
    EXPECT_TRUE(yvk::ensurePrivateDirectory(loose));
    EXPECT_EQ(modeOf(loose), mode_t(0700));

    const std::string linked = m_dir + "/linked";
    // The link leads to a directory that would be accepted under its own name, so the refusal is
    // due to the link alone.
    ASSERT_EQ(symlink(fresh.c_str(), linked.c_str()), 0);
    EXPECT_FALSE(yvk::ensurePrivateDirectory(linked));
    writeText(m_path, "", 0600);
    EXPECT_FALSE(yvk::ensurePrivateDirectory(m_path));
    EXPECT_FALSE(yvk::ensurePrivateDirectory(""));

    if (geteuid() == 0) {
        const std::string theirs = m_dir + "/theirs";
        ASSERT_EQ(mkdir(theirs.c_str(), 0777), 0);
        ASSERT_EQ(chown(theirs.c_str(), kOtherUser, kOtherUser), 0);
        EXPECT_FALSE(yvk::ensurePrivateDirectory(theirs));
        EXPECT_NE(modeOf(theirs), mode_t(0700)) << "another user's directory was changed";
    }
}

TEST(RecordLineTest, AFieldCannotSplitOrForgeARecordLine)
{
    EXPECT_EQ(yvk::recordField("CVN Event"), "CVN Event");
    // Each control byte becomes one question mark: the newline gives one, the carriage return and
    // tab two, and the bytes 0x7f and 0x1b two more. Without that, the text after the newline
    // would read as a record of its own.
    EXPECT_EQ(yvk::recordField("a\nCVN forged\r\tx\x7f\x1b"), "a?CVN forged??x??");
    EXPECT_EQ(yvk::recordField("caf\xc3\xa9"), "caf\xc3\xa9"); // bytes of UTF-8 text stay
}

TEST(EnvironmentIntegerTest, OneRuleForEveryVariable)
{
    // Numbers beyond the range of int still count as numbers and are held at INT_MAX or INT_MIN.
    // The base decides about prefixes: "010" is 10 in Decimal, while Automatic reads "0x500" as 5
    // * 256 = 1280 and "02070" as octal, 2 * 512 + 7 * 8 = 1080.
    const struct {
        const char* text; // null: unset
        yvk::NumberBase base;
        bool isNumber;
        int value;
    } cases[] = {
        {"12", yvk::NumberBase::Decimal, true, 12},
        {" 12 ", yvk::NumberBase::Decimal, true, 12},
        {"\t-3\n", yvk::NumberBase::Decimal, true, -3},
        {"+7", yvk::NumberBase::Decimal, true, 7},
        {"0", yvk::NumberBase::Decimal, true, 0},
        {"010", yvk::NumberBase::Decimal, true, 10},
        {"99999999999", yvk::NumberBase::Decimal, true, INT_MAX},
        {"-99999999999", yvk::NumberBase::Decimal, true, INT_MIN},
        {"12x", yvk::NumberBase::Decimal, false, 0},
        {"10MB", yvk::NumberBase::Decimal, false, 0},
        {"1.5", yvk::NumberBase::Decimal, false, 0},
        {"x12", yvk::NumberBase::Decimal, false, 0},
        {"1 2", yvk::NumberBase::Decimal, false, 0},
        {"0x10", yvk::NumberBase::Decimal, false, 0},
        {"", yvk::NumberBase::Decimal, false, 0},
        {"   ", yvk::NumberBase::Decimal, false, 0},
        {"-", yvk::NumberBase::Decimal, false, 0},
        {nullptr, yvk::NumberBase::Decimal, false, 0},
        {"0x500", yvk::NumberBase::Automatic, true, 1280},
        {"02070", yvk::NumberBase::Automatic, true, 1080},
        {" 1920 ", yvk::NumberBase::Automatic, true, 1920},
        {"0x", yvk::NumberBase::Automatic, false, 0},
        {"1280px", yvk::NumberBase::Automatic, false, 0},
    };
    const char* name = "YVK_FILEIO_TEST_INTEGER";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text ? std::string("\"") + c.text + "\"" : std::string("(unset)"));
        // A start value that no row expects, so a parser that stores 0 on refusal is noticed.
        int parsed = -42;
        EXPECT_EQ(yvk::parseInteger(c.text, &parsed, c.base), c.isNumber);
        EXPECT_EQ(parsed, c.isNumber ? c.value : -42) << "a refused text must leave the value alone";
        if (c.text)
            setenv(name, c.text, 1);
        else
            unsetenv(name);
        // Here a refused or unset variable gives 0, the same as the text "0"; only parseInteger
        // tells these apart.
        EXPECT_EQ(yvk::environmentInteger(name, c.base), c.value);
    }
    // The environment belongs to the whole process, so the variable must not stay behind for other
    // tests.
    unsetenv(name);
}
