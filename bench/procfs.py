"""What the benchmark reads of a running program from /proc: its process tree, its memory and its
CPU time, and which other processes map an engine library while memory is read."""
import ctypes
import os
from collections import namedtuple

# The engines' libraries: a process mapping one shares its pages with the system measured.
ENGINE_LIBRARIES = ('libQt5WebKit', 'libWPEWebKit')

# pss and anonymous in KiB; foreign: the pids of other processes mapping an engine library.
Memory = namedtuple('Memory', 'pss anonymous foreign')

_libc = ctypes.CDLL(None, use_errno=True)


def _pids():
    return [int(entry) for entry in os.listdir('/proc') if entry.isdigit()]


def _parent_of(pid):
    with open('/proc/%d/stat' % pid) as f:
        # The command name in parentheses may hold blanks: count fields after its end.
        return int(f.read().rpartition(')')[2].split()[1])


def process_tree(pid):
    """pid and all its live descendants."""
    children = {}
    for p in _pids():
        try:
            children.setdefault(_parent_of(p), []).append(p)
        except (OSError, ValueError, IndexError):
            pass
    tree, todo = [], [pid]
    while todo:
        p = todo.pop()
        tree.append(p)
        todo.extend(children.get(p, []))
    return tree


def _rollup(pid, fields):
    """The sum of smaps_rollup's fields (KiB) for pid; 0 when it is gone."""
    try:
        with open('/proc/%d/smaps_rollup' % pid) as f:
            return sum(int(line.split()[1]) for line in f if line.split(':')[0] in fields)
    except OSError:
        return 0


def engine_mappers(excluded):
    """The pids outside excluded that map an engine library. Processes whose maps this user may not
    read are not seen."""
    found = []
    for p in _pids():
        if p in excluded:
            continue
        try:
            with open('/proc/%d/maps' % p) as f:
                if any(name in line for line in f for name in ENGINE_LIBRARIES):
                    found.append(p)
        except OSError:
            pass
    return found


def memory_of_tree(pid):
    """The tree's PSS and anonymous memory, and who else maps the engine while they are read.
    Anonymous (smaps_rollup "Anonymous:") counts the pages no file backs: heap, stacks, the script
    heap, copies on write of the libraries' data. Unlike PSS it does not move when another process
    maps or unmaps the same libraries."""
    tree = process_tree(pid)
    foreign = engine_mappers(set(tree) | {os.getpid()})
    return Memory(sum(_rollup(p, ('Pss',)) for p in tree), sum(_rollup(p, ('Anonymous',)) for p in tree),
                  foreign)


def _process_cpu_ns(pid):
    """The CPU time of every thread pid has run, ended threads included, in ns: the kernel's
    process CPU clock (the same count as schedstat's first field, summed over the thread group).
    0 when the process is gone."""
    clock = ctypes.c_int()
    if _libc.clock_getcpuclockid(pid, ctypes.byref(clock)) != 0:
        return 0
    timespec = (ctypes.c_long * 2)()
    if _libc.clock_gettime(clock, ctypes.byref(timespec)) != 0:
        return 0
    return timespec[0] * 1000000000 + timespec[1]


def cpu_of_tree(pid):
    """{pid: CPU ns} for pid's tree, pid first (its children are found by a scan of /proc). A child
    that ends between two readings loses what it ran since the first; the floor and the launcher
    start none."""
    reading = {pid: _process_cpu_ns(pid)}
    for child in process_tree(pid)[1:]:
        reading[child] = _process_cpu_ns(child)
    return reading


def cpu_between(before, after):
    """ms of CPU the tree ran between two readings of cpu_of_tree; a process born in between counts
    whole."""
    return sum(ns - before.get(p, 0) for p, ns in after.items()) / 1e6
