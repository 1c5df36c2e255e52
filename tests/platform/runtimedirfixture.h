// A private runtime directory per test, so the stand-ins' records of one test never mix with
// another's (tests run in parallel).
#ifndef YVK_TESTS_RUNTIMEDIRFIXTURE_H
#define YVK_TESTS_RUNTIMEDIRFIXTURE_H

#include <string>

class RuntimeDirFixture
{
public:
    // Creates the directory and points YVK_RUNTIME_DIR at it.
    RuntimeDirFixture();
    // Removes it and unsets the variable.
    ~RuntimeDirFixture();

    const std::string& path() const { return m_path; }
    std::string readFile(const std::string& relativePath) const;
    void writeFile(const std::string& relativePath, const std::string& content) const;

private:
    std::string m_path;
};

#endif
