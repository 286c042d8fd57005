// The attributes the simulation derives for a new analog-input channel: the
// range and the device scaling coefficients of the chosen range, whether the
// channel was made from TEDS data, and whether its calibration information
// is valid.
#include "attribute_set.h"

namespace nVQTASKSVC100 {
namespace {

// The value of a sibling attribute of the same channel, or NULL.
template <class T>
const T* siblingValue(const tAttributeBase& attribute, uInt32 id) {
    const tChannelAttributes* set = dynamic_cast<const tChannelAttributes*>(attribute.owner);
    const int32 slot = set ? set->slotOf(id) : -1;
    const tAttributeBase* a = slot < 0 ? nullptr : set->attributes[size_t(slot)];
    const tAttribute<T>* typed = a ? dynamic_cast<const tAttribute<T>*>(a) : nullptr;
    return typed ? &typed->coercedValue : nullptr;
}

// A channel has valid calibration information when the values of its
// calibration's scale type are there: a table of at least two pre-scaled
// values with as many scaled values, or both polynomials.
struct tCalibrationInfoRetrieval final : iRetrievalStrategy {
    void retrieve(tAttributeBase& attribute, tStatus2& status) override {
        if (status.isFatal()) return;
        tAttribute<uInt32>* valid = dynamic_cast<tAttribute<uInt32>*>(&attribute);
        const int32* type = siblingValue<int32>(attribute, nVQATTRID::kAIChanCalScaleType);
        if (!valid || !type) return;
        typedef tVector<float64> V;
        const V* pre = siblingValue<V>(attribute, nVQATTRID::kAIChanCalTablePreScaledVals);
        const V* scaled = siblingValue<V>(attribute, nVQATTRID::kAIChanCalTableScaledVals);
        const V* forward = siblingValue<V>(attribute, nVQATTRID::kAIChanCalPolyForwardCoeff);
        const V* reverse = siblingValue<V>(attribute, nVQATTRID::kAIChanCalPolyReverseCoeff);
        bool ok = false;
        if (*type == kVal_Table) ok = pre && scaled && pre->size() >= 2 && pre->size() == scaled->size();
        if (*type == kVal_Polynomial) ok = forward && reverse && !forward->empty() && !reverse->empty();
        valid->coercedValue = ok ? 1 : 0;
    }
};
tCalibrationInfoRetrieval gCalibrationInfo;

// Gives attribute id of the set (when it has one) a default of its own.
bool deriveDefault(tChannelAttributes& set, uInt32 id, const tValueSource& s) {
    const int32 slot = set.slotOf(id);
    return slot < 0 || assignAll(set.attributes[size_t(slot)], s, true);
}

}  // namespace

bool deriveAttributes(tChannelAttributes& set, const tCreatorRow& creator, const tChannelRange& range) {
    tValueSource high, low, teds, coefficients;
    high.number = range.high;
    low.number = range.low;
    teds.number = 1.0;
    float64 c[2];
    rawScalingCoefficients(range, c);
    coefficients.f64s = c;
    coefficients.count = 2;
    if (!deriveDefault(set, nVQATTRID::kAIRngHigh, high) || !deriveDefault(set, nVQATTRID::kAIRngLow, low) ||
        !deriveDefault(set, nVQATTRID::kAIDevScalingCoeff, coefficients))
        return false;
    if ((creator.flags & kCreateTEDS) && !deriveDefault(set, nVQATTRID::kAIIsTEDS, teds)) return false;
    const int32 slot = set.slotOf(nVQATTRID::kAIChanCalHasValidCalInfo);
    if (slot >= 0) set.attributes[size_t(slot)]->retrievalStrategy = &gCalibrationInfo;
    return true;
}

}  // namespace nVQTASKSVC100
