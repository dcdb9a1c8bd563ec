"""Runs a command once, its output discarded, and prints its peak resident set in KiB.

usage: maxrss.py COMMAND [ARGS]...

The figure is the child's own ru_maxrss from wait4, so this wrapper's memory
does not count. Exits with the child's status.
"""

import os
import sys


def main():
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        try:
            os.execv(sys.argv[1], sys.argv[1:])
        finally:
            os._exit(127)
    _, status, usage = os.wait4(pid, 0)
    print(usage.ru_maxrss)
    sys.exit(os.waitstatus_to_exitcode(status))


if __name__ == "__main__":
    main()
