// Hands its arguments, joined by blanks, to the running instance.
// Exit 0: an instance took them; 3: none is running.
#include <string>

#include "platform/instance.h"

int main(int argc, char** argv) {
  std::string text;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) text += ' ';
    text += argv[i];
  }
  return ui::HandOverToRunningInstance(text) == ui::HandOver::kNoInstance ? 3 : 0;
}
