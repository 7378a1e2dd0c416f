#pragma once
// The SMS page: the texts of the panel's SMS slots. Which slots exist and what each is for come
// from an SMS file ("number|purpose|text" lines), not from the panel; the page reads and writes
// the texts, converts them between Cyrillic and Latin letters and loads and saves SMS files.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model/Page.h"

namespace zorvan {

// One slot of the table (cp1251 texts): the panel's slot number in decimal, what it is for, the
// text. "NOP" as the number ends the table for a write.
struct TSmsEntry {
  std::string number = "NOP";
  std::string purpose = "NOP";
  std::string text = "NOP";
  // A read of this connection could not read the slot: the text is not the panel's, and
  // nobody has applied one since, so a write leaves the slot alone.
  bool unread = false;
  bool operator==(const TSmsEntry&) const = default;
};

inline constexpr int kSmsEntries = 62;
inline constexpr int kSmsTextLength = 45;
using TSmsTable = std::array<TSmsEntry, kSmsEntries>;

// A file line split at its first two "|": the text is all the rest, further "|" included; a
// missing "|" leaves the leading fields empty.
TSmsEntry ParseSmsLine(std::string_view line);
// The file line of an entry, each field without blanks or control characters around it.
std::string SmsFileLine(const TSmsEntry& entry);
// The last table index a panel exchanges: 0 for a family-9 panel of a variant without SMS texts.
int LastSmsIndex(const TPanelIdentity& panel);
// What a write sends after "=": the text trimmed, then one space.
std::string SmsWriteValue(std::string_view text);
// What keeps an SMS file's entries from being written (cp1251, one text per entry, naming its
// line): a slot number that is none, a text longer than a slot holds. Empty for a good file.
std::vector<std::string> SmsFileProblems(const std::string& bytes);

class TformSMS : public TPage {
 public:
  TformSMS(std::string id, std::string caption);
  std::string Section() const override { return {}; }  // not kept in settings files

  void SetDefaults() override;
  bool ClearForRead() override;
  // A slot the panel answered (topic "read": index, text), rows with the local texts ("local":
  // first and last index), the slots a failed read left ("unread": the first one).
  void ApplyOutput(const TPageOutput& output) override;
  void ReadNotReached() override;

  const TSmsTable& Table() const { return table_; }
  // Shows "Файл не найден" (and changes nothing) when the file cannot be read.
  bool LoadSmsFile(const std::string& path);
  // Shows "Не могу записать СМС в файл" when the file cannot be written.
  bool SaveSmsFile(const std::string& path);
  // After a connection: the user's "SMS.txt", else the shipped "SMS_DEFAULT.txt", else nothing.
  void LoadSmsAtConnect();
  // The row's texts into the number label and the memos.
  void ShowSelectedRow();
  // "Применить": the memo's text into the selected row and its table entry.
  void ApplyText();
  // Every text converted, the memo's too.
  void Transliterate(bool toLatin);

  // Where the shipped files are, ending with '/'.
  std::string dataFolder;

  ZORVAN_CONTROL(GroupBox1, K::GroupBox, .caption = "Настройка SMS");
  ZORVAN_CONTROL(lv1, K::ListView);
  ZORVAN_CONTROL(Label1, K::Label, .caption = "№");
  ZORVAN_CONTROL(lbN, K::Label);
  ZORVAN_CONTROL(Label4, K::Label, .caption = "Назначение");
  ZORVAN_CONTROL(mNaz, K::Memo);
  ZORVAN_CONTROL(Label5, K::Label, .caption = "Текст");
  ZORVAN_CONTROL(mtext, K::Memo, .maxLength = kSmsTextLength);
  ZORVAN_CONTROL(URLLabel1, K::LinkLabel, .caption = "Применить");
  ZORVAN_CONTROL(URLLabel2, K::LinkLabel, .caption = "Перевести SMS на латиницу");
  ZORVAN_CONTROL(URLLabel5, K::LinkLabel, .caption = "Перевести SMS на кирилицу");
  ZORVAN_CONTROL(URLLabel3, K::LinkLabel, .caption = "Загрузить SMS");
  ZORVAN_CONTROL(URLLabel4, K::LinkLabel, .caption = "Сохранить SMS");

 private:
  // Fills the table and the list from a file's lines: at most `lines` of them (-1: all).
  // given: the texts are the user's (a file the user chose, the user's own "SMS.txt",
  // defaults asked for), not the shipped ones a connection starts with.
  void Fill(const std::string& bytes, int lines, bool given);
  // Slots whose texts came from neither the panel nor the user: a failed read left them.
  void MarkUnread(int from);
  std::array<bool, kSmsEntries> given_{};
  std::string ChooseFile(bool save);
  // The memo's text into a row and its table entry (the row the memos show).
  void ApplyTextTo(int row);
  // Leaving a row whose text was edited but not applied: the user is asked to keep it.
  void KeepEditedText();

  TSmsTable table_;
  int shownRow_ = -1;  // the row the memos show
};

}  // namespace zorvan
