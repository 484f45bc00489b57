// levelgen: writes the race content into the resource store.
//   levelgen [--out DIR] [--check]
// Stages (Prefabs/Stages/Stage1..50), racer skins (Prefabs/Racers/), the 20
// slide materials and the other race materials. The same seed always writes
// the same bytes; --check compares with what is in DIR instead of writing and
// fails on any difference, so CI proves the committed content is ours.

#include "tools/common/ContentFiles.h"
#include "tools/levelgen/Content.h"

int main(int argc, char** argv) { return content::WriteOrCheck("levelgen", argc, argv, levelgen::AllContent()); }
