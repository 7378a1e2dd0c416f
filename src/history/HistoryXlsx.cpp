/*
 * Writes the history table as an xlsx workbook into a temporary file named with the process id
 * beside the link-resolved target, then renames it over the target, so a failed write leaves the
 * old file untouched. Cells are converted from cp1251 to UTF-8, the header row is bold, and rows
 * with colours get a solid fill. On failure the temporary file is removed and the reason is
 * returned.
 */
#include "history/HistoryXlsx.h"

#include <xlsxwriter.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <system_error>
#include <unistd.h>

#include "base/Cp1251.h"
#include "base/FileAccess.h"

namespace zorvan {
namespace {

// 0x00BBGGRR to the workbook's 0xRRGGBB.
lxw_color_t RgbOf(int color) {
  // Swaps the red and blue bytes; for example 0x000000FF (red as 0x00BBGGRR) becomes 0xFF0000.
  const auto c = static_cast<unsigned>(color) & 0xFFFFFFu;
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

}  // namespace

bool WriteHistoryXlsx(const std::string& path, const THistoryTable& table, const std::vector<int>& widths,
                      std::string& error) {
  // Links are resolved so the rename replaces the file a link points to, not the link itself.
  const std::string target = FollowLinks(path);
  const std::string temporary = target + ".tmp-" + std::to_string(getpid());
  lxw_workbook* workbook = workbook_new(temporary.c_str());
  if (!workbook) {
    error = W("Не удалось создать файл ") + QuotedPath(path);
    return false;
  }
  lxw_worksheet* sheet = workbook_add_worksheet(workbook, "История");
  lxw_format* header = workbook_add_format(workbook);
  format_set_bold(header);
  std::map<std::pair<int, int>, lxw_format*> formats;
  auto formatOf = [&](const std::pair<int, int>& colors) {
    // A reference into the map, so each distinct colour pair gets one format, created on first use
    // and then shared.
    lxw_format*& format = formats[colors];
    if (!format) {
      format = workbook_add_format(workbook);
      format_set_pattern(format, LXW_PATTERN_SOLID);
      format_set_bg_color(format, RgbOf(colors.first));
      format_set_font_color(format, RgbOf(colors.second));
    }
    return format;
  };
  for (std::size_t c = 0; c < widths.size(); ++c)
    if (widths[c] > 0)
      worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c), widths[c] / 7.0, nullptr);
  lxw_error status = LXW_NO_ERROR;
  for (std::size_t r = 0; r < table.rows.size() && status == LXW_NO_ERROR; ++r) {
    lxw_format* format = r == 0 ? header : nullptr;
    // A coloured row's format replaces the bold header format.
    if (r < table.colors.size() && table.colors[r]) format = formatOf(*table.colors[r]);
    const auto& row = table.rows[r];
    for (std::size_t c = 0; c < row.size() && status == LXW_NO_ERROR; ++c) {
      const std::string text = Cp1251ToUtf8(row[c]);
      // Empty cells are skipped unless they carry a format; coloured blanks are written so the
      // fill runs across the whole row.
      if (text.empty() && !format) continue;
      status = text.empty() ? worksheet_write_blank(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c), format)
                            : worksheet_write_string(sheet, static_cast<lxw_row_t>(r), static_cast<lxw_col_t>(c),
                                                     text.c_str(), format);
    }
  }
  // Cleared so closeErrno holds only what workbook_close set.
  errno = 0;
  const lxw_error closed = workbook_close(workbook);
  const int closeErrno = errno;
  // An earlier write error takes precedence over the close result.
  if (status == LXW_NO_ERROR) status = closed;
  std::error_code ec;
  if (status == LXW_NO_ERROR) std::filesystem::rename(temporary, target, ec);
  if (status != LXW_NO_ERROR || ec) {
    std::filesystem::remove(temporary, ec);
    error = W("Не удалось записать файл ") + QuotedPath(path) + ": " +
            (status == LXW_NO_ERROR          ? SystemErrorText(ec.value())
             : status == LXW_ERROR_CREATING_XLSX_FILE && closeErrno ? SystemErrorText(closeErrno)
                                                                   : std::string(lxw_strerror(status)));
    return false;
  }
  return true;
}

}  // namespace zorvan
