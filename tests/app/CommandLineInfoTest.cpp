/*
 * Tests CCommandLineInfo::Parse, which turns an argument list into a shell command, a file name
 * and printer, driver and port names. Print switches work in slash or dash form, in either case,
 * and before or after the file, and the first argument that is not a switch becomes the file. A
 * table drives the first test, and the second checks that driver and port follow the printer after
 * /pt.
 */
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/CommandLineInfo.h"

TEST(CommandLineInfo, SwitchesFileAndPrinter) {
  using S = CCommandLineInfo::ShellCommand;
  struct Case {
    QStringList arguments;
    S command;
    const char* file;
    const char* printer;
  };
  const Case cases[] = {
      {{}, S::FileNothing, "", ""},
      // A file named alone is not opened.
      {{"run.txt"}, S::FileNothing, "run.txt", ""},
      {{"/p", "run.txt"}, S::FilePrint, "run.txt", ""},
      {{"-P", "run.txt"}, S::FilePrint, "run.txt", ""},
      {{"run.txt", "/p"}, S::FilePrint, "run.txt", ""},
      // An absolute path is a file, not a switch.
      {{"/p", "/home/user/runs/B27.txt"}, S::FilePrint, "/home/user/runs/B27.txt", ""},
      {{"/home/user/runs/B27.txt"}, S::FileNothing, "/home/user/runs/B27.txt", ""},
      {{"/pt", "run.txt", "Buero", "driver", "port"}, S::FilePrintTo, "run.txt", "Buero"},
      {{"/PT", "run.txt"}, S::FilePrintTo, "run.txt", ""},
      // The first file counts; more of them after /p are ignored.
      {{"/p", "a.txt", "b.txt"}, S::FilePrint, "a.txt", ""},
      {{"/x", "run.txt"}, S::FileNothing, "/x", ""},
  };
  // Each argument list is parsed on its own. The joined arguments label every failure, and IsPrint
  // must be true for both print commands and false otherwise.
  for (const Case& c : cases) {
    const CCommandLineInfo info = CCommandLineInfo::Parse(c.arguments);
    const QString label = c.arguments.join(' ');
    EXPECT_EQ(info.shellCommand, c.command) << label.toStdString();
    EXPECT_EQ(info.fileName, c.file) << label.toStdString();
    EXPECT_EQ(info.printerName, c.printer) << label.toStdString();
    EXPECT_EQ(info.IsPrint(), c.command != S::FileNothing) << label.toStdString();
  }
}

TEST(CommandLineInfo, PrintToTakesDriverAndPortInOrder) {
  // After /pt the arguments are taken in order as file, printer, driver and port.
  const CCommandLineInfo info = CCommandLineInfo::Parse({"/pt", "run.txt", "Buero", "drv", "lpt"});
  EXPECT_EQ(info.driverName, "drv");
  EXPECT_EQ(info.portName, "lpt");
}
