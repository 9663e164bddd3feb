// The desktop's file kinds and applications are read from a small XDG
// fixture; the opener hands a document over as one absolute argument and
// never starts anything that would run a program.

#include "platform/files/DesktopApps.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/FileTestFolder.h"
#include "platform/host/DesktopOpener.h"

namespace desktop_apps_test {

namespace fs = std::filesystem;

// The variables the XDG look-ups read, put back after each test.
const char* const kXdgVariables[] = {"XDG_DATA_HOME", "XDG_DATA_DIRS", "XDG_CONFIG_HOME", "XDG_CONFIG_DIRS"};

// Builds a small data and configuration tree under the test's root and points the four XDG
// variables at it, so look-ups do not depend on the machine's own desktop settings. The
// environment and the opener belong to the whole process, so TearDown must undo both before the
// next test.
class DesktopAppsTest : public FileTestFolder {
 protected:
  void SetUp() override {
    FileTestFolder::SetUp();
    // An unset variable and an empty one are kept apart by hadValue, because restoring an unset
    // one as empty would change what later tests see. Both lists run in the order of
    // kXdgVariables.
    for (const char* v : kXdgVariables) {
      const char* value = std::getenv(v);
      saved.emplace_back(value ? value : "");
      hadValue.push_back(value != nullptr);
    }
    const fs::path user = root / "user", system = root / "system", config = root / "config";
    fs::create_directories(system / "mime");
    fs::create_directories(system / "applications" / "org");
    fs::create_directories(user / "applications");
    fs::create_directories(config);
    // Each line gives weight, type and pattern, with cs for a pattern that minds case. README.pdf
    // matches the patterns of weight 80, 50 and 10 and takes 80; photo.cus misses *.CUS and is
    // left with the catch-all of weight 10.
    WriteText(system / "mime" / "globs2",
              "# weight:type:glob\n"
              "50:text/plain:*.txt\n"
              "50:application/pdf:*.pdf\n"
              "50:application/x-shellscript:*.sh\n"
              "50:application/x-desktop:*.desktop\n"
              "50:image/x-custom:*.CUS:cs\n"
              "80:text/x-readme:README*\n"
              "10:text/x-any:*\n"
              "50:application/x-spreadsheet:*.ods\n");
    // In a subfolder the desktop id joins the parts with a dash, so this file is
    // org-viewer.desktop in mimeapps.list.
    WriteText(system / "applications" / "org" / "viewer.desktop",
              "[Desktop Entry]\nType=Application\nName=Page Viewer\nExec=viewer %f\n");
    // The second Name belongs to an action group and must not replace the application's own.
    WriteText(system / "applications" / "editor.desktop",
              "[Desktop Entry]\nName=Text Editor\n[Desktop Action new]\nName=New Window\n");
    WriteText(user / "applications" / "mimeapps.list",
              "[Added Associations]\ntext/x-readme=editor.desktop;\n");
    WriteText(config / "mimeapps.list",
              "[Default Applications]\n"
              "application/pdf=missing.desktop;org-viewer.desktop;\n"
              "text/plain=editor.desktop\n"
              "application/x-spreadsheet=gone.desktop\n");
    ::setenv("XDG_DATA_HOME", user.c_str(), 1);
    ::setenv("XDG_DATA_DIRS", system.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ::setenv("XDG_CONFIG_DIRS", (root / "no-config").c_str(), 1);
  }
  void TearDown() override {
    for (std::size_t i = 0; i < std::size(kXdgVariables); ++i) {
      if (hadValue[i])
        ::setenv(kXdgVariables[i], saved[i].c_str(), 1);
      else
        ::unsetenv(kXdgVariables[i]);
    }
    plat::SetDesktopOpener({});
    FileTestFolder::TearDown();
  }

  std::vector<std::string> saved;
  std::vector<bool> hadValue;
  // Argument lists the opener is given, one per document; SetDesktopOpener receives a pointer to
  // it, so it must outlive the opener's use.
  std::vector<std::vector<std::string>> opened;
};

// The files themselves are not created: type and application follow from the name alone.
TEST_F(DesktopAppsTest, NamesTheApplicationOfAFileFromTheDatabases) {
  struct Case {
    const char* name;
    const char* mime;
    const char* application;
  };
  const Case cases[] = {
      {"Offer.TXT", "text/plain", "Text Editor"},  // patterns ignore case
      {"report.pdf", "application/pdf", "Page Viewer"},  // a listed entry without a file is skipped
      {"README.pdf", "text/x-readme", "Text Editor"},  // the heavier pattern wins; added associations count
      {"photo.CUS", "image/x-custom", ""},
      {"photo.cus", "text/x-any", ""},  // a case-sensitive pattern needs the case
      {"sheet.ods", "application/x-spreadsheet", ""},  // the only entry named has no .desktop file
      {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(plat::MimeTypeForName(c.name), c.mime);
    EXPECT_EQ(plat::DesktopApplicationNameFor(c.name), c.application);
  }
  // A desktop id never becomes a path outside the applications folders.
  EXPECT_EQ(plat::ApplicationDisplayName("../applications/editor.desktop"), "");
}

TEST_F(DesktopAppsTest, TellsExecutableContent) {
  struct Case {
    const char* name;
    const char* content;
    bool executeBit;
    bool executable;
  };
  // The expected answer is the last column or the execute bit, so tool.txt counts as a program
  // through its bit alone. The ELF literal is split because E is a hex digit and would otherwise
  // be read into the escape before it.
  const Case cases[] = {
      {"letter.txt", "Dear Sir", false, false},
      {"tool.txt", "Dear Sir", true, false},
      {"elf.txt", "\x7f" "ELF\x02\x01", false, true},
      {"script.txt", "#!/bin/sh\necho hi\n", false, true},
      {"run.sh", "echo hi\n", false, true},
      {"launcher.desktop", "[Desktop Entry]\n", false, true},
      {"empty.pdf", "", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = docs / c.name;
    WriteText(path, c.content);
    fs::permissions(path, c.executeBit ? fs::perms::owner_all : fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(plat::IsExecutableContent(path), c.executable || c.executeBit);
  }
  // The fixture's databases do not mention this type, so the answer cannot come from them.
  EXPECT_TRUE(plat::IsExecutableMimeType("application/vnd.microsoft.portable-executable"));
  EXPECT_FALSE(plat::IsExecutableMimeType("text/plain"));
}

// The system's own database names these kinds; none of the files has an
// execute bit or a telling first line, so only the database can tell. The
// batch and command files are typed by a further database the way the
// desktop's Windows runner registers them, and only that runner opens them.
TEST_F(DesktopAppsTest, RefusesWhatTheSystemDatabaseDerivesFromAProgram) {
  const fs::path user = root / "user2", extra = root / "extra", config = root / "config2";
  fs::create_directories(extra / "mime");
  fs::create_directories(user / "applications");
  fs::create_directories(config);
  WriteText(extra / "mime" / "globs2", "50:application/x-bat:*.bat\n50:application/x-bat:*.cmd\n");
  WriteText(extra / "mime" / "subclasses", "application/x-bat text/plain\n");
  WriteText(user / "applications" / "runner.desktop", "[Desktop Entry]\nName=Runner\nExec=/opt/runner/bin/runner start %f\n");
  // The declared parent of batch files is plain text, so the chain of types does not show them to
  // be programs. What ties them to one is their default application: it starts the same runner as
  // the one for Windows executables, written here as a quoted bare name and above as a full path
  // with an argument.
  WriteText(user / "applications" / "runner-batch.desktop", "[Desktop Entry]\nName=Batch\nExec=\"runner\" %f\n");
  WriteText(user / "applications" / "editor.desktop", "[Desktop Entry]\nName=Editor\nExec=editor %f\n");
  WriteText(config / "mimeapps.list",
            "[Default Applications]\n"
            "application/x-ms-dos-executable=runner.desktop\n"
            "application/x-bat=runner-batch.desktop\n"
            "text/plain=editor.desktop\n"
            "application/pdf=editor.desktop\n");
  ::setenv("XDG_DATA_HOME", user.c_str(), 1);
  ::setenv("XDG_DATA_DIRS", ("/usr/share:" + extra.string()).c_str(), 1);
  ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  plat::SetDesktopOpener({"xdg-open", &opened});

  struct Case {
    const char* name;
    const char* systemType;  // what the system's database calls it; empty: not asked
    bool refused;
  };
  const Case cases[] = {
      {"setup.exe", "application/x-ms-dos-executable", true},
      {"installer.msi", "application/x-msi", true},
      {"tool.jar", "application/x-java-archive", true},
      {"Viewer.AppImage", "application/vnd.appimage", true},
      {"install.sh", "application/x-shellscript", true},
      {"convert.py", "text/x-python", true},
      {"start.desktop", "application/x-desktop", true},
      {"cleanup.bat", "", true},
      {"cleanup.cmd", "", true},
      {"letter.txt", "text/plain", false},
      {"offer.pdf", "application/pdf", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = docs / c.name;
    WriteText(path, "no program here\n");
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    if (*c.systemType) {
      EXPECT_EQ(plat::MimeTypeForName(c.name), c.systemType);
      EXPECT_EQ(plat::IsExecutableMimeType(c.systemType), c.refused);
    }
    EXPECT_EQ(plat::IsExecutableContent(path), c.refused);
    EXPECT_EQ(plat::OpenWithDesktop(path), c.refused ? plat::permErr : plat::noErr);
  }
  // Of the eleven files, only letter.txt and offer.pdf reach the opener; a refusal must leave no
  // entry.
  EXPECT_EQ(opened.size(), 2u);
  // Aliases and the chain reach the kinds: an Android package is a Java
  // archive, a C shell script a shell script.
  EXPECT_TRUE(plat::IsExecutableMimeType("application/java-archive"));
  EXPECT_TRUE(plat::IsExecutableMimeType("application/vnd.android.package-archive"));
  EXPECT_TRUE(plat::IsExecutableMimeType("application/x-csh"));
  // A Java archive is itself a zip file, but being built on by a program format does not make a
  // type a program.
  EXPECT_FALSE(plat::IsExecutableMimeType("application/zip"));
  EXPECT_FALSE(plat::IsExecutableMimeType("application/msword"));
}

TEST_F(DesktopAppsTest, TheOpenerGetsOneAbsolutePathAndNeverAProgram) {
  std::vector<std::vector<std::string>> record;
  plat::SetDesktopOpener({"xdg-open", &record});
  // The leading dash would look like an option to the opener; as an absolute path it starts with a
  // slash instead, which is why the relative form further down is refused.
  WriteText(docs / "-x.txt", "text");
  WriteText(docs / "report.pdf", "%PDF");
  // Its type is known, but the one application listed for it has no desktop file, so the error
  // differs from a refusal.
  WriteText(docs / "sheet.ods", "cells");
  WriteText(docs / "run.sh", "echo hi\n");
  WriteText(docs / "go.txt", "#!/bin/sh\n");
  WriteText(docs / "start.desktop", "[Desktop Entry]\n");
  struct Case {
    fs::path file;
    plat::OSErr err;
  };
  const Case cases[] = {
      {docs / "report.pdf", plat::noErr},
      {docs / "-x.txt", plat::noErr},
      {"-x.txt", plat::paramErr},  // relative: could read as an option
      {docs / "run.sh", plat::permErr},
      {docs / "go.txt", plat::permErr},
      {docs / "start.desktop", plat::permErr},
      {docs / "sheet.ods", plat::kNoDesktopApplicationErr},
      {docs / "missing.pdf", plat::fnfErr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.string());
    EXPECT_EQ(plat::OpenWithDesktop(c.file), c.err);
  }
  // Two of the eight cases are handed over, in the order of the table. Each entry is the command
  // and one path, with no entry for the refused, missing or unassociated files.
  const std::vector<std::vector<std::string>> expected = {
      {"xdg-open", (docs / "report.pdf").string()},
      {"xdg-open", (docs / "-x.txt").string()},
  };
  EXPECT_EQ(record, expected);
}

// The opener's path names nothing under root, and no record is given. The PDF does have an
// application in the fixture, Page Viewer, so the error comes from the opener that is not there
// and not from the look-up.
TEST_F(DesktopAppsTest, AMissingOpenerIsNoApplication) {
  WriteText(docs / "report.pdf", "%PDF");
  plat::SetDesktopOpener({(root / "no-such-opener").string(), nullptr});
  EXPECT_EQ(plat::OpenWithDesktop(docs / "report.pdf"), plat::kNoDesktopApplicationErr);
}

}  // namespace desktop_apps_test
