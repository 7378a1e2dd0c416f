/*
 * Builds a page with one check box, cbEnNumber, and one parameter per etN edit. Every edit is
 * disabled and given a clBtnFace background while the box is checked. SetDefaults clears the edits
 * and checks the box.
 */
#include "pages/ennumber/EnNumber.h"

#include "model/KeyFilters.h"
#include "pages/ennumber/EnNumberOperations.h"

namespace zorvan {

char FilterEngineerNumberKey(char key) { return FilterPhoneKey(key); }

TFormEnNumber::TFormEnNumber(std::string id, std::string caption) : TPlainPage(std::move(id), std::move(caption)) {
  ResolveStatusLabels();
  AddParam(AnyNumberParam(cbEnNumber));
  // etN is indexed from 1, while each parameter gets the zero-based k.
  for (int k = 0; k < etN.Count(); ++k) AddParam(EngineerNumberParam(etN[k + 1], k));
  cbEnNumber.OnChange([this](TControl&) { ApplyAnyNumber(); });
  // Runs once so the edits match the box's initial state.
  ApplyAnyNumber();
}

void TFormEnNumber::ApplyAnyNumber() {
  const bool any = cbEnNumber.Checked();
  for (TControl* number : etN) {
    number->SetEnabled(!any);
    number->SetBackColor(any ? "clBtnFace" : "clWindow");
  }
}

void TFormEnNumber::SetDefaults() {
  ClearForRead();
  cbEnNumber.SetChecked(true);
}

bool TFormEnNumber::ClearForRead() {
  for (TControl* number : etN) number->SetText("");
  return true;
}

}  // namespace zorvan
