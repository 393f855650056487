// The program's entry: hands over to the application shell.
#include "shell/stat_app.h"

int main(int argc, char** argv) {
  return OwlMain(argc, argv);
}
