#pragma once
// A field as the user reads it: its name and its value in words, the same for the window's
// comparison and the printed report (cp1251).
#include <string>

#include "model/Control.h"

namespace zorvan {

// "да"/"нет" for check marks, the chosen item of a list, the checked items of a checked combo
// box, the filled rows of a grid; otherwise the text the control shows.
std::string FieldValueText(const TControl& control);
// The field's title, else its status label's caption, else a check mark's own caption, else
// its control name.
std::string FieldCaption(const TControl& control);

}  // namespace zorvan
