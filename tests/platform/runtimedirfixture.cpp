/*
 * Creates a uniquely named temporary directory, announces it through YVK_RUNTIME_DIR and deletes
 * it with the object. The variable belongs to the whole process, so only one such object should be
 * alive at a time.
 */
#include "runtimedirfixture.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

RuntimeDirFixture::RuntimeDirFixture()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "yvk-test-XXXXXX").string();
    if (!mkdtemp(&pattern[0]))
        throw std::runtime_error("cannot create a temporary directory");
    m_path = pattern;
    setenv("YVK_RUNTIME_DIR", m_path.c_str(), 1);
}

RuntimeDirFixture::~RuntimeDirFixture()
{
    unsetenv("YVK_RUNTIME_DIR");
    // With an error code remove_all does not throw for a failed removal, which would end the
    // program inside a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

std::string RuntimeDirFixture::readFile(const std::string& relativePath) const
{
    // A missing file reads as an empty string.
    std::ifstream in(m_path + '/' + relativePath, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void RuntimeDirFixture::writeFile(const std::string& relativePath, const std::string& content) const
{
    const std::filesystem::path file = std::filesystem::path(m_path) / relativePath;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}
