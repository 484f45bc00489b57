#pragma once
// Template names and fields of the screens' components.

/// Registers every screen component with the component registry (idempotent).
void RegisterScreenComponents();
