// The converter on Japanese Windows, whose ANSI code page is 932: there the second byte of ソ and
// of 表 is that of a backslash, and ア and ヂ differ in a second byte that is A in one and a in the
// other. The program runs through tests/support/under-code-page-932.
#include <windows.h>

#include <gmock/gmock.h>

#include "converter/base/code_page.h"
#include "converter/base/paths.h"
#include "converter/fixtures.h"
#include "converter/formats/manifest.h"
#include "converter/running_program.h"
#include "support/scratch.h"

namespace texwain {
namespace {

using testing::SizeIs;

// The test's own files go by wide text, so that nothing of the converter's is taken for granted.
void PutFile(const std::wstring& path, ByteView bytes) {
  CreateDirectoryW(path.substr(0, path.rfind(L'\\')).c_str(), nullptr);
  const Handle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file.get(), bytes.data(), bytes.size(), &written, nullptr));
}

std::string TakeFile(const std::wstring& path) {
  const Handle file(
      OwnHandle(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr)));
  std::string bytes(1 << 16, '\0');
  DWORD read = 0;
  if (!file || !ReadFile(file.get(), bytes.data(), bytes.size(), &read, nullptr)) return "missing";
  return bytes.substr(0, read);
}

std::vector<std::wstring> Names(const std::wstring& folder) {
  std::vector<std::wstring> names;
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  for (bool more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileW(search, &entry)) {
    if (entry.cFileName != std::wstring_view(L".") && entry.cFileName != std::wstring_view(L"..")) {
      names.emplace_back(entry.cFileName);
    }
  }
  FindClose(search);
  return names;
}

// The bytes of the western superscripts are letters here, which no port takes for a digit.
TEST(CodePage932, APortTakesNoLetterForADigit) {
  ASSERT_EQ(GetACP(), 932u) << "run it through tests/support/under-code-page-932";
  EXPECT_TRUE(IsPlainFileName("COM\xb9.rsb"));
  EXPECT_TRUE(IsPlainFileName("lpt\xb2"));
  EXPECT_FALSE(IsPlainFileName("COM3.rsb"));
}

TEST(CodePage932, TwoByteNamesGoBothWaysAsTheyAre) {
  ASSERT_EQ(GetACP(), 932u) << "run it through tests/support/under-code-page-932";
  const ScratchFolder scratch;
  // Its name ends in ソ too.
  const std::wstring game = ToWide(scratch.Path()) + L"\u30c6\u30af\u30b9\u30c1\u30e3\u30bd";
  const std::wstring pngs = game + L"\\Converted_to_PNG";
  const std::wstring results = game + L"\\Game_Ready_Textures";
  const std::wstring names[] = {L"\u30bd", L"\u8868", L"\u30a2", L"\u30c2"};
  for (int i = 0; i < 4; ++i) {
    PutFile(game + L"\\" + names[i] + L".rsb", EncodeRsb(Photo(i + 1, 2), kPlain565));
  }

  FreeConsole();
  ASSERT_TRUE(AllocConsole());
  const RunningProgram program(L'"' + ToWide(TEXWAIN) + L"\" \"" + game + L"\" -torsb \"" + pngs +
                               L'"');
  EXPECT_EQ(program.WaitForExit(), 0);
  EXPECT_THAT(Names(ToWide(scratch.Path())), SizeIs(1));  // No stray folder beside it.
  const std::string manifest = TakeFile(pngs + L"\\" + ToWide(kManifestFileName));
  EXPECT_THAT(ParseManifest(manifest), SizeIs(4)) << manifest;
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(TakeFile(pngs + L"\\" + names[i] + L".png"), "missing") << i;
    EXPECT_EQ(TakeFile(results + L"\\" + names[i] + L".rsb"),
              TakeFile(game + L"\\" + names[i] + L".rsb"))
        << i;
  }
}

}  // namespace
}  // namespace texwain
