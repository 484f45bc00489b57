// Template names and fields of the UI components.

#include "engine/scene/SceneObject.h"  // before the registry: its ref codec needs the full type
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/FieldCodecs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputBlocker.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
// Adds the two fields that Image, Text and InputBlocker share and returns the same builder, so the
// caller can chain its own fields after them.
template <class T>
ComponentTypeBuilder<T>& GraphicFields(ComponentTypeBuilder<T>& b) {
  // Base-class members, seen as members of T for the registry.
  return b.Field("color", static_cast<Color T::*>(&T::color))
      .Field("raycastTarget", static_cast<bool T::*>(&T::raycastTarget));
}

// The counterpart for controls: Button, Toggle, Slider and InputField get these two fields ahead
// of their own.
template <class T>
ComponentTypeBuilder<T>& SelectableFields(ComponentTypeBuilder<T>& b) {
  return b.Field("interactable", static_cast<bool T::*>(&T::interactable))
      .Field("targetGraphic", static_cast<Ref<Graphic> T::*>(&T::targetGraphic));
}
}  // namespace

// Ties each name to a component type or a member pointer. The strings are what templates refer to,
// so changing one breaks templates that use it, while a C++ member can be renamed by changing only
// its pointer here. Event members such as onValueChanged are not registered; listeners are added
// in code.
void RegisterUiComponents() {
  auto& r = ComponentRegistry::Instance();
  r.Register<Canvas>("Canvas")
      .Field("referenceResolution", &Canvas::referenceResolution)
      .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
      .Field("sortOrder", &Canvas::sortOrder)
      .Field("safeMargin", &Canvas::safeMargin)
      .Field("worldSpace", &Canvas::worldSpace)
      .Field("worldUnit", &Canvas::worldUnit)
      .Field("nearFade", &Canvas::nearFade)
      .Field("slidesClear", &Canvas::slidesClear);
  r.Register<RectTransform>("RectTransform")
      .Field("anchorMin", &RectTransform::anchorMin)
      .Field("anchorMax", &RectTransform::anchorMax)
      .Field("pivot", &RectTransform::pivot)
      .Field("anchoredPosition", &RectTransform::anchoredPosition)
      .Field("sizeDelta", &RectTransform::sizeDelta)
      .Field("ignoreSafeArea", &RectTransform::ignoreSafeArea)
      .Field("keepWorldClear", &RectTransform::keepWorldClear);
  r.Register<CanvasGroup>("CanvasGroup")
      .Field("alpha", &CanvasGroup::alpha)
      .Field("interactable", &CanvasGroup::interactable)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);

  // No fields are registered, so a template names this component and sets nothing on it.
  r.Register<RectMask>("RectMask");
  // Kept in a variable because GraphicFields takes a non-const reference, which cannot bind to a
  // temporary.
  auto image = r.Register<Image>("Image");
  // "texture" and "sprite" are two names for the same member, so a template needs just one of
  // them.
  GraphicFields(image)
      .Field("texture", &Image::texture)
      .Field("sprite", &Image::texture)
      .Field("spriteRect", &Image::spriteRect)
      .Field("nineSlice", &Image::nineSlice)
      .Field("cornerRadius", &Image::cornerRadius)
      .Field("fillMethod", &Image::fillMethod)
      .Field("fillAmount", &Image::fillAmount);
  auto text = r.Register<Text>("Text");
  // Plain member pointers are enough here: Text::FieldsChanged compares the members with its
  // stored copies, so a write needs no setter to be noticed.
  GraphicFields(text)
      .Field("text", &Text::text)
      .Field("font", &Text::font)
      .Field("fontSize", &Text::fontSize)
      .Field("alignment", &Text::alignment)
      .Field("outlineColor", &Text::outlineColor)
      .Field("outlineWidth", &Text::outlineWidth)
      .Field("shadow", &Text::shadow)
      .Field("shadowColor", &Text::shadowColor)
      .Field("shadowOffset", &Text::shadowOffset)
      .Field("bestFit", &Text::bestFit)
      .Field("minSize", &Text::minSize)
      .Field("lineSpacing", &Text::lineSpacing)
      .Field("wrap", &Text::wrap);
  auto blocker = r.Register<InputBlocker>("InputBlocker");
  // Has the shared graphic fields and none of its own.
  GraphicFields(blocker);

  auto button = r.Register<Button>("Button");
  SelectableFields(button)
      .Field("transition", &Button::transition)
      .Field("pressedTint", &Button::pressedTint)
      .Field("pressedScale", &Button::pressedScale);
  auto toggle = r.Register<Toggle>("Toggle");
  // Writing isOn this way runs no handler; the visuals follow in Awake or at the next layout.
  SelectableFields(toggle)
      .Field("isOn", &Toggle::isOn)
      .Field("graphic", &Toggle::graphic)
      .Field("handle", &Toggle::handle)
      .Field("handleOnX", &Toggle::handleOnX)
      .Field("handleOffX", &Toggle::handleOffX);
  auto slider = r.Register<Slider>("Slider");
  // The order in which these are written does not matter, because clamping waits for the layout or
  // for Value(). If writing value clamped at once, a value of 50 set before maxValue 100 would be
  // cut to the default maximum of 1.
  SelectableFields(slider)
      .Field("minValue", &Slider::minValue)
      .Field("maxValue", &Slider::maxValue)
      .Field("value", &Slider::value)
      .Field("wholeNumbers", &Slider::wholeNumbers)
      .Field("fillRect", &Slider::fillRect)
      .Field("handleRect", &Slider::handleRect);
  auto field = r.Register<InputField>("InputField");
  // This "text" is the input field's own string, a different member from the "text" of the Text
  // component.
  SelectableFields(field)
      .Field("text", &InputField::text)
      .Field("characterLimit", &InputField::characterLimit)
      .Field("textComponent", &InputField::textComponent)
      .Field("placeholder", &InputField::placeholder)
      .Field("caretColor", &InputField::caretColor);
}

}  // namespace engine
