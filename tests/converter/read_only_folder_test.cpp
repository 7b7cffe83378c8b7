// A folder that the player may not write. The test runs through without-root-power, which takes
// from the program the power to write there anyway.
#include <gmock/gmock.h>

#include "converter/actions.h"
#include "converter/fixtures.h"
#include "support/process.h"
#include "support/program.h"
#include "support/scratch.h"

namespace texwain {
namespace {

using testing::_;
using testing::UnorderedElementsAre;

bool CanWriteIn(const std::string& folder) {
  const std::string probe = folder + "\\probe";
  const bool written = OwnHandle(CreateFileA(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                             FILE_FLAG_DELETE_ON_CLOSE, nullptr)) != nullptr;
  return written;
}

// The host's chmod, whose end a Windows program cannot wait for: the folder's mode must show.
class ReadOnly {
 public:
  explicit ReadOnly(const std::string& folder) : folder_(folder) {
    const std::string line = RunProgram({"winepath", "-u", folder}).output;
    host_ = line.substr(0, line.find('\n'));
    Change("a-w");
    if (!WaitFor([&] { return !CanWriteIn(folder_); })) {
      Change("u+w");
      throw std::runtime_error("the folder stays writable: not run through without-root-power");
    }
  }
  ReadOnly(const ReadOnly&) = delete;
  ReadOnly& operator=(const ReadOnly&) = delete;
  // Or the scratch folder could not be deleted.
  ~ReadOnly() {
    Change("u+w");
    WaitFor([&] { return CanWriteIn(folder_); });
  }

 private:
  void Change(const char* mode) const { RunProgram({"Z:\\bin\\chmod", mode, host_}); }

  std::string folder_;
  std::string host_;
};

// Converted once already, or never: then Windows denies making Converted_to_PNG, which is the
// reason for each file that was to go there.
TEST(ReadOnlyFolder, KeepsItsFilesAndEachFailureSaysWhy) {
  for (const bool converted_before : {true, false}) {
    SCOPED_TRACE(converted_before ? "converted before" : "never converted");
    const ScratchFolder scratch;
    const std::string game = scratch / "texture";
    const std::string pngs = game + "\\Converted_to_PNG";
    const std::string manifest = pngs + "\\Halvorn_Texwain.txt";
    WriteBytes(game + "\\a.rsb", EncodeRsb(Photo(2, 2), kPlain565));
    WriteText(game + "\\b.bmp", "one of the game's pictures");
    if (converted_before) {
      WriteText(pngs + "\\a.png", "an earlier picture");
      WriteText(manifest, "earlier.png\tkept\r\n");
    }
    const std::map<std::string, std::string> before = ReadTree(game);
    const ReadOnly read_only(converted_before ? pngs : game);

    std::vector<std::string> log;
    Session session{.log_sink = [&](const std::string& line) { log.push_back(line); }};
    ConvertFolderToPng(session, game);
    const std::string reason =
        converted_before ? " (Windows denies access to it)" : " (Windows denies making its folder)";
    EXPECT_THAT(log,
                UnorderedElementsAre(
                    _, "FAILED " + pngs + "\\a.png: cannot write the file" + reason,
                    "FAILED " + game + "\\b.bmp: cannot copy it to " + pngs + "\\b.bmp" + reason,
                    "FAILED " + manifest + ": cannot write the file" + reason));
    EXPECT_EQ(ReadTree(game), before);
  }
}

}  // namespace
}  // namespace texwain
