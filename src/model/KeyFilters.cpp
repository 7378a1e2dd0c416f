/*
 * Key filters that pass backspace and their allowed characters unchanged and return 0 for every
 * other key.
 */
#include "model/KeyFilters.h"

namespace zorvan {

char FilterDigitKey(char key) { return key == '\b' || (key >= '0' && key <= '9') ? key : 0; }

}  // namespace zorvan

namespace zorvan {

char FilterPhoneKey(char key) {
  return key == '\b' || (key >= '0' && key <= '9') || key == '+' || key == 'W' || key == 'w' ? key : 0;
}

}  // namespace zorvan
