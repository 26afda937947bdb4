#pragma once
// Which handler runs for which event of which control: the one place where
// the windows meet the query, the update check and the windows' own handlers.

#include <span>

#include "window/window_records.h"

std::span<const EventBinding> Window_EventBindings();
