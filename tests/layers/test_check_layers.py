#!/usr/bin/env python3
"""The layer check itself: each case writes one file with one include into a
small tree and says whether the check must name it. A check that lets a back
edge through, or flags a legal include, fails here."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_layers.py")
QT_DIRS = sys.argv[1] if len(sys.argv) > 1 else ""

# (file, include line, must be flagged)
CASES = [
    ("src/config/Settings.cpp", '#include "server/Server.h"', True),
    ("src/config/Settings.cpp", '#include "automation/Variant.h"', True),
    ("src/config/Settings.cpp", '#include "core/Variant.h"', False),
    ("src/trace/TraceLog.h", '#include "errors/ErrState.h"', True),
    ("src/meter/ProgressMeter.cpp", '#include "errors/ErrorCatalogue.h"', False),
    ("src/errors/ErrorCatalogue.cpp", '#include "meter/MeterRegistry.h"', True),
    ("src/meter/MeterWindow.h", '#include "platform/qt/QtMeterWindow.h"', True),
    ("src/core/Variant.h", '#include "config/Settings.h"', True),
    ("src/core/Variant.h", "#include <QtWidgets/QWidget>", True),
    ("src/db/Hourglass.h", "#include <QGuiApplication>", True),
    ("src/db/DatabaseConstants.cpp", "#include <sqlite3.h>", True),
    ("src/xml/XmlDocument.h", "#include <libxml/tree.h>", False),
    ("src/config/Settings.cpp", "#include <QString>", False),
    ("src/platform/qt/QtMeterWindow.cpp", '#include "meter/MeterWindow.h"', False),
    ("src/platform/qt/QtMeterWindow.cpp", '#include "automation/server/Services.h"', True),
    ("src/platform/qt/QtMeterWindow.cpp", '#include "platform/sqlcipher/SqlCipherEngine.h"', True),
    ("src/automation/Wire.cpp", '#include "post/PostBus.h"', True),
    ("src/automation/Wire.cpp", "#include <QDBusArgument>", True),
    ("src/automation/server/EventRaiser.cpp", "#include <QDBusMessage>", True),
    ("src/automation/server/EventRaiser.cpp", '#include "qtdbus/QtWire.h"', True),
    ("src/automation/server/EventRaiser.cpp", '#include "automation/classes/Classes.h"', True),
    ("src/automation/classes/MeterClass.cpp", '#include "platform/qt/QtMeterWindow.h"', True),
    ("src/automation/classes/MeterClass.cpp", '#include "server/LoadedWindows.h"', True),
    ("src/automation/classes/MeterClass.cpp", '#include "meter/ProgressMeter.h"', False),
    ("src/server/Server.cpp", '#include "platform/qt/QtMeterWindow.h"', False),
    ("client/Connection.cpp", '#include "automation/server/BusEndpoint.h"', True),
    ("client/Connection.cpp", '#include "core/PostMessage.h"', False),
    ("tools/qvctl/main.cpp", '#include "server/Server.h"', True),
    ("tools/langdb/Commands.cpp", '#include "platform/sqlcipher/SqlCipherEngine.h"', False),
    # angle brackets do not hide a back edge
    ("src/config/Settings.cpp", "#include <server/Server.h>", True),
    ("src/config/Settings.cpp", "#include <core/Variant.h>", False),
    ("client/Connection.cpp", "#include <automation/server/BusEndpoint.h>", True),
    # nor does another file kind
    ("src/config/Settings.hpp", '#include "server/Server.h"', True),
    ("src/core/Variant.cc", '#include "config/Settings.h"', True),
    # the client library, which applications link, stays on QtCore
    ("client/Connection.cpp", "#include <QtWidgets/QWidget>", True),
    ("client/Connection.cpp", "#include <QWidget>", True),
    ("client/Connection.cpp", "#include <QDBusMessage>", True),
    ("client/Connection.cpp", "#include <QSocketNotifier>", False),
    ("client/Connection.cpp", "#include <systemd/sd-bus.h>", False),
    ("client/Connection.cpp", '#include "qtdbus/QtWire.h"', True),
    # waiting is a suspended task, never a loop of its own
    ("src/platform/qt/QtMessageBox.cpp", "    box->exec();", True),
    ("src/automation/server/ClientCall.cpp", "    QEventLoop loop;", True),
    ("src/errors/ErrorMessageService.cpp", "    dialog.exec();  // why not", True),
    ("src/server/Server.cpp", "    return QCoreApplication::exec();", False),
    ("src/platform/qt/QtMessageBox.cpp", "    // no exec() here, the task waits", False),
]


def run_check(root):
    return subprocess.run([sys.executable, CHECK, root, "--qt-include-dirs", QT_DIRS],
                          capture_output=True, text=True)


class LayerCheck(unittest.TestCase):
    def test_each_include_is_judged_by_its_layer(self):
        for path, line, flagged in CASES:
            with self.subTest(path=path, include=line), tempfile.TemporaryDirectory() as root:
                full = os.path.join(root, path)
                os.makedirs(os.path.dirname(full))
                with open(full, "w") as f:
                    f.write("// one include\n" + line + "\n")
                result = run_check(root)
                if flagged:
                    self.assertEqual(result.returncode, 1, result.stdout)
                    self.assertIn(f"{full}:2:", result.stdout, "names the file and the line")
                else:
                    self.assertEqual(result.returncode, 0, result.stdout)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
