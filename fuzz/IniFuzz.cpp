// Settings files: the reader, its form check and the splice that a one-page read writes with.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/Cp1251.h"
#include "base/IniFile.h"
#include "fuzz/FuzzCheck.h"

using zorvan::TIniFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const TIniFile ini = TIniFile::FromBytes(bytes);
  // What was read writes out and reads back the same.
  const std::string written = ini.ToBytes();
  ZORVAN_FUZZ_CHECK(TIniFile::FromBytes(written).ToBytes() == written);
  const bool settingsFile = TIniFile::FormProblem(bytes).empty();
  // What the program writes from a settings file is one too.
  if (settingsFile) ZORVAN_FUZZ_CHECK(TIniFile::FormProblem(written).empty());

  // The splice and the reader agree on the file's lines: the replaced section holds exactly
  // the new lines, and every other section of a settings file keeps its values.
  const std::string section = "[formOuts]\r\nx=2\r\n\r\n";
  const std::string spliced = TIniFile::ReplaceSectionText(bytes, "formOuts", section);
  if (settingsFile) {
    const TIniFile after = TIniFile::FromBytes(spliced);
    ZORVAN_FUZZ_CHECK(after.Keys("formOuts").size() == 1);
    ZORVAN_FUZZ_CHECK(after.ReadString("formOuts", "x", "") == "2");
    for (const std::string& name : ini.Sections()) {
      if (zorvan::Cp1251Lower(name) == "formouts") continue;
      for (const std::string& key : ini.Keys(name))
        ZORVAN_FUZZ_CHECK(after.ReadString(name, key, "\x01missing") == ini.ReadString(name, key, ""));
    }
  }
  return 0;
}
