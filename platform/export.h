#pragma once

// Symbols of the platform library that other modules may call.
#define MIRABO_PLATFORM_API __attribute__((visibility("default")))
