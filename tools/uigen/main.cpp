// uigen: writes the game's screen templates into the resource store.
//   uigen [--out DIR] [--check]
// The twelve screens under Prefabs/UI/ share one palette and one set of
// widgets (tools/uigen/Style.h); --check fails on any difference from what is
// committed, so CI proves the screens are the generator's.

#include "tools/common/ContentFiles.h"
#include "tools/uigen/Screens.h"

int main(int argc, char** argv) { return content::WriteOrCheck("uigen", argc, argv, uigen::AllScreens()); }
