// Secure storage reads the files of its directory and nothing outside it.
#include "securestorage/securestorage.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

// Defined in a C source, so it needs C linkage to be found by its plain name.
extern "C" int secureFileLengthFromC(const char* path);

namespace {

// Builds a store with one credential file, a file beside the store, and a link to each, then
// points the library at the store.
class SecureStorageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "yvk-secure-XXXXXX").string();
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        m_root = pattern;
        m_store = m_root / "store";
        fs::create_directories(m_store / "Customer");
        // The explicit length keeps the zero byte inside the content: 11 + 1 + 4 = 16 bytes. Code
        // that treated the file as text would stop at 11.
        write(m_store / "Customer" / "pandora-credential", std::string("user:secret\0tail", 16));
        write(m_root / "outside", "not for applications");
        fs::create_symlink(m_root / "outside", m_store / "Customer" / "link-out");
        fs::create_symlink(m_store / "Customer" / "pandora-credential", m_store / "link-in");
        setenv("YVK_SECURE_STORAGE_DIR", m_store.c_str(), 1);
    }
    void TearDown() override
    {
        unsetenv("YVK_SECURE_STORAGE_DIR");
        fs::remove_all(m_root);
    }

    static void write(const fs::path& file, const std::string& content)
    {
        std::ofstream(file, std::ios::binary) << content;
    }

    fs::path m_root;
    fs::path m_store;
};

TEST_F(SecureStorageTest, ReadsAStoredFileByItsPathInTheStore)
{
    const char* path = "/Customer/pandora-credential";
    // The length counts every byte, including the zero in the middle and those after it.
    ASSERT_EQ(DDI_Get_SecureFileLength(path), 16);
    char buffer[16];
    ASSERT_EQ(DDI_Read_SecureFile(path, buffer, sizeof buffer), 16);
    EXPECT_EQ(std::string(buffer, 16), std::string("user:secret\0tail", 16));

    EXPECT_EQ(secureFileLengthFromC(path), 16);

    // A link that stays inside the store is followed.
    EXPECT_EQ(DDI_Get_SecureFileLength("link-in"), 16);
    char start[4];
    // A buffer smaller than the file receives just the beginning, here 4 of 16 bytes, and the
    // result is the number copied. No terminator is added, hence the length below.
    EXPECT_EQ(DDI_Read_SecureFile("/Customer/./pandora-credential", start, sizeof start), 4);
    EXPECT_EQ(std::string(start, 4), "user");
}

// The outside file really exists, so its cases fail because of where they lead. Every refused path
// reports length 0 and read result -1.
TEST_F(SecureStorageTest, PathsThatLeaveTheStoreNameNoFile)
{
    const std::string outside = (m_root / "outside").string();
    const std::string cases[] = {
        "../outside",
        "/Customer/../../outside",
        "Customer/link-out",
        outside,
        "//" + outside,
        "/Customer",          // a directory, not a file
        "/Customer/missing",
        "",
        "/",
    };
    char buffer[64];
    for (const std::string& path : cases) {
        EXPECT_EQ(DDI_Get_SecureFileLength(path.c_str()), 0) << path;
        EXPECT_EQ(DDI_Read_SecureFile(path.c_str(), buffer, sizeof buffer), -1) << path;
    }
    // Null arguments are answered with the same failure values as bad paths.
    EXPECT_EQ(DDI_Get_SecureFileLength(nullptr), 0);
    EXPECT_EQ(DDI_Read_SecureFile("/Customer/pandora-credential", nullptr, 4), -1);
}

TEST_F(SecureStorageTest, DefaultStoreIsTheDevicesConfigDirectory)
{
    // The directory variable takes precedence, so it must go before the default below
    // YVK_DEVICE_ROOT can show.
    unsetenv("YVK_SECURE_STORAGE_DIR");
    fs::create_directories(m_root / "config" / "secure");
    write(m_root / "config" / "secure" / "key", "12345");
    setenv("YVK_DEVICE_ROOT", m_root.c_str(), 1);
    EXPECT_EQ(DDI_Get_SecureFileLength("/key"), 5);
    unsetenv("YVK_DEVICE_ROOT");
}

} // namespace
