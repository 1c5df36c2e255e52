// The kernel's process table under /proc, searched by program name as pidof does.
#ifndef YVK_PROCESSTABLE_H
#define YVK_PROCESSTABLE_H

#include <string>
#include <utility>

class ProcessTable {
public:
    // The kernel's table, or the fixture tests set through yvk::setProcRootForTests().
    ProcessTable();
    // root is the process table's directory: "/proc", or a fixture of the same layout.
    explicit ProcessTable(std::string root);

    // The highest process id of a running program of that name (the one pidof lists first),
    // or -1.
    int pidOf(const std::string& name) const;

private:
    bool isNamed(const std::string& pidDirectory, const std::string& name) const;

    std::string m_root;
};

#endif
