/*
 * Builds the logged path from the screen object's own name, so it points at the template only
 * while the object keeps that name.
 */
#include "ui/EmptyField.h"

#include "core/Const.h"
#include "engine/platform/Log.h"
#include "engine/scene/SceneObject.h"

void ReportEmptyField(const engine::Component& screen, const char* type, const char* field, const char* effect) {
  engine::Log::Error(Const::UI_PATH + screen.GetObject().name + ": " + type + "." + field +
                     " is empty (null, or an object without the field's component): " + effect);
}
