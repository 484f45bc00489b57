#include "core/Const.h"
