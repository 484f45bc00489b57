/*
 * Passes the bool preference calls straight to PrefsExt, which keeps users of Brevix free of that
 * header.
 */
#include "core/Brevix.h"

#include "core/PrefsExt.h"

void Brevix::SetBool(std::string_view name, bool booleanValue) { PrefsExt::SetBool(name, booleanValue); }
bool Brevix::GetBool(std::string_view name) { return PrefsExt::GetBool(name); }
bool Brevix::GetBool(std::string_view name, bool defaultValue) { return PrefsExt::GetBool(name, defaultValue); }
