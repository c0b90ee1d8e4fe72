#pragma once
// The object serializer (a closed set of record types written as named, typed fields), the
// typed field readers records use while they are rebuilt, the byte-array serializer and deep
// copy over it, and the compact pack codec of Light.
#include "nodes/serialization_codec.h"
#include "nodes/serialization_light.h"
#include "nodes/serialization_readers.h"
