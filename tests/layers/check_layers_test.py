#!/usr/bin/env python3
"""The include check on small trees: what each floor may and may not include."""
import pathlib
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_layers  # noqa: E402

# (file, the line it holds, refused?)
CASES = [
    ("viewer/find.cpp", '#include "platform/runtime/console.h"', False),
    ("viewer/find.cpp", '#include "platform/dos_errors.h"', False),
    ("launcher/swap_core.cpp", '#include "platform/dos/dos_exec.h"', True),
    ("document/linked_binding.h", '#include "platform/dos/dos_memory.h"', True),
    ("toolkit/keys.cpp", '#include "platform/bios/keyboard.h"', True),
    ("frame/screen.cpp", '#include "platform/runtime/console_control.h"', True),
    ("viewer/start.cpp", '#include "platform/runtime/runtime_control.h"', True),
    ("frame/screen.cpp", '#include "platform/terminal/session.h"', True),
    ("viewer/start.cpp", '#include "platform/machine/machine.h"', True),
    ("app/main.cpp", '#include "platform/terminal/session.h"', False),
    ("app/floors.h", '#include "platform/machine/machine.h"', False),
    ("app/main.cpp", '#include "platform/dos/dos_exec.h"', True),
    ("output/print.cpp", '#include "platform/bios/printer_port.h"', True),
    ("output/print.cpp", '#include "platform/bios/keyboard.h"', True),
    ("platform/runtime/exec.cpp", '#include "platform/dos/dos_exec.h"', False),
    ("viewer/find.cpp", '#include "app/floors.h"', True),
    ("viewer/find.cpp", "#include <unistd.h>", True),
]


class IncludeCheck(unittest.TestCase):
    def test_cases(self):
        for relative, line, refused in CASES:
            with self.subTest(file=relative, line=line), tempfile.TemporaryDirectory() as root:
                source = pathlib.Path(root) / relative
                source.parent.mkdir(parents=True)
                source.write_text(line + "\n", encoding="utf-8")
                problems = check_layers.check(pathlib.Path(root))
                self.assertEqual(bool(problems), refused, problems)


if __name__ == "__main__":
    unittest.main()
