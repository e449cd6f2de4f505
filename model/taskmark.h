// The task's unsaved-changes mark. Every edit of the mechanism, model,
// conditions or experiment sets it; only New, a successful Open and a
// successful Save clear it. It is kept apart from the objects' own
// "changed" flags, which the model rebuild consumes and clears.
#pragma once

void MarkTaskChanged();
void ClearTaskChanged();
bool IsTaskChanged();
