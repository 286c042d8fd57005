// The catalogue of channel attributes: for each channel kind, the attributes
// a new channel has, with their value kind and default. A creation argument
// that sets one of them (by its attribute identifier, or by the argument name
// a row gives) becomes its value; every other argument that names an
// attribute identifier makes an attribute of the argument's type.
#pragma once
#include "vqframe_attr.h"
#include "vqframe_property_catalogue.h"  // the rows of the property tables

namespace nVQTASKSVC100 {

struct tAttributeCatalogueRow {
    uInt32 id;
    const char* channelKinds;  // "ai,ao,di,do,ci,co" subset, "ai:<Word>" by measurement, or "*" for every kind
    int32 kind;                // nVQATTR200::tAttributeKind
    bool observable;
    float64 number;            // default of a numeric kind (seconds of a time)
    const wchar_t* text;       // default of a string kind (a list joined by ","), of a vector (blank-separated)
    const char* argument;      // the creation arguments that set it (","-separated), or NULL
};

using namespace nVQATTR200;

constexpr tAttributeCatalogueRow kAttributeCatalogue[] = {
    // id     kinds  kind                  obs.   number   text  argument
    VQ_PROPERTY_CATALOGUE_ROWS
    // Attributes of properties whose accessors are not generated yet.
    {0x229A, "ai", kAttributeTime, false, 0.0, nullptr, nullptr},                 // calibration date
    {0x229B, "ai", kAttributeTime, false, 0.0, nullptr, nullptr},                 // calibration expiration date
    {0x22EA, "ai", kAttributeU32, false, 0.0, nullptr, nullptr},                  // chassis calibration enable
};

}  // namespace nVQTASKSVC100
