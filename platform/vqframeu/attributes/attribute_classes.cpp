// The attribute classes: the class identities of every kind, the framework's
// attribute operations (strategies, descriptions), the making of an
// attribute of a kind, and the assignment of values.
#include "attribute_classes.h"

std::atomic<const tAttributeClasses*> gAttributeClasses{nullptr};
const tAttributeClasses& makeAttributeClasses() {
    static const tAttributeClasses* classes = new tAttributeClasses();
    gAttributeClasses.store(classes, std::memory_order_release);
    return *classes;
}

namespace nVQATTR200 {

const nVQOBJRT100::tClass* _attributeClass(int32 kind) {
    const tAttributeClasses& classes = attributeClasses();
    if (kind == kAttributeBaseClass) return &classes.base;
    bool observable = (kind & kAttributeObservable) != 0;
    kind &= ~kAttributeObservable;
    if (kind <= 0 || kind >= kAttributeKindEnd) return nullptr;
    return observable ? classes.observable[kind] : classes.plain[kind];
}

const nVQOBJRT100::tClass* _rangeClass(int32 kind, int32 version) {
    struct tRangeClasses {
        tRangeClasses() {
            for (const tAttributeClassNames& row : kClassNames) {
                std::string name(row.plain);
                name.replace(0, strlen("nVQATTR200::tAttribute"), "nVQATTR200::iRange");
                first[row.kind] = new nVQOBJRT100::tClassImplementation(strdup(name.c_str()), nullptr, nullptr);
                name.replace(0, strlen("nVQATTR200::iRange"), "nVQATTR200::iRange2");
                second[row.kind] = new nVQOBJRT100::tClassImplementation(strdup(name.c_str()), nullptr, nullptr);
            }
        }
        nVQOBJRT100::tClassImplementation* first[kAttributeKindEnd] = {};
        nVQOBJRT100::tClassImplementation* second[kAttributeKindEnd] = {};
    };
    static const tRangeClasses* classes = new tRangeClasses();  // lives as long as the process
    if (kind <= 0 || kind >= kAttributeKindEnd || (version != 1 && version != 2)) return nullptr;
    return version == 1 ? classes->first[kind] : classes->second[kind];
}

uInt32 _invokeCommittalStrategyOf(tAttributeBase& attribute, tStatus2& status) {
    if (!nVQTASKSVC100::frameEnter("_invokeCommittalStrategy", status)) return 0;
    return attribute.committalStrategy ? attribute.committalStrategy->commit(attribute, status) : 0;
}

void _invokeRetrievalStrategyOf(tAttributeBase& attribute, tStatus2& status) {
    if (!nVQTASKSVC100::frameEnter("_invokeRetrievalStrategy", status)) return;
    if (attribute.retrievalStrategy) attribute.retrievalStrategy->retrieve(attribute, status);
}

// Raises code by the merge rule with a description holding the identifier (item 43).
void raiseNamingAttribute(tAttributeID id, int32 code, tStatus2& status) {
    if (!status.admits(code)) return;
    tStatus2 own;
    nVQSTATUS100::tStatus2Description description(own);
    nVQSTATUS100::tPropertyIDReportable identifier(id, own);
    description.addReportItem(43, identifier, own);
    if (own.isFatal()) {
        status._assign(own);
        return;
    }
    status._allocateImplementationObject(code, "vqframeu", "vqattr/tAttributeBase", 0, &description);
}

void _setStatusAndDescriptionOf(const tAttributeBase& attribute, int32 code, tStatus2& status) {
    raiseNamingAttribute(attribute.attributeID, code, status);
}

}  // namespace nVQATTR200

namespace nVQTASKSVC100 {

tAttributeBase* newAttribute(int32 kind, bool observable, tAttributeID id) {
    tAttributeBase* made = nullptr;
    withKind(kind, [&](auto tag) {
        typedef decltype(tag) tTag;
        typedef typename tTag::tValue T;
        typedef typename tTag::tSerialization S;
        tAttribute<T, S>* a = observable ? new tAttributeObservable<T, S>(id) : new tAttribute<T, S>(id);
        if constexpr (std::is_same<S, tScaleNameAttributeSerializationStrategy>::value)
            if (a) a->coercer = scaleNameCoercer();  // NULL when it could not be allocated
        made = a;
    });
    return made;
}


bool assignAll(tAttributeBase* a, const tValueSource& s, bool asDefault) {
    bool ok = false;
    visitAttribute(a, [&](auto& typed, auto*) {
        ok = assignFrom(typed.requestedValue, s) && assignFrom(typed.coercedValue, s);
        if (asDefault) ok = ok && assignFrom(typed.defaultValue, s);
        typed.state = asDefault ? uInt32(kAttributeStateNew) : uInt32(kAttributeStateSet);
    });
    return ok;
}

int32 kindOfArgument(int32 type) {
    switch (type) {
    case kArgF64: return kAttributeF64;
    case kArgU32: return kAttributeU32;
    case kArgI32:
    case kArgEnum: return kAttributeI32;
    case kArgString:
    case kArgTerminal: return kAttributeString;
    case kArgF64Vector: return kAttributeF64Vector;
    case kArgI32Vector: return kAttributeI32Vector;
    default: return 0;
    }
}

tValueSource sourceOfArgument(const tArgument& argument, const tArgValue& v) {
    tValueSource s;
    s.number = v.f64;
    s.integer = v.i64;
    s.isInteger = argument.type != kArgF64;
    if (argument.type == kArgU64) s.integer = int64(v.u64);
    if (argument.type == kArgTime) s.fraction = v.u64;
    s.texts = v.texts;
    if (v.text) {
        s.text = v.text->c_str();
        s.textLength = v.text->size();
    }
    s.f64s = v.f64s;
    s.i32s = v.i32s;
    s.count = v.count;
    return s;
}

tValueSource sourceOfRow(const tAttributeCatalogueRow& row, std::vector<float64>& elements) {
    tValueSource s;
    s.number = row.number;
    if (row.kind != kAttributeF64Vector && row.kind != kAttributeI32Vector) {
        s.text = row.text;
        s.textLength = row.text ? wcslen(row.text) : 0;
        return s;
    }
    for (const wchar_t* p = row.text; p && *p;) {
        wchar_t* end = nullptr;
        const float64 v = wcstod(p, &end);
        if (end == p) break;
        elements.push_back(v);
        p = end;
    }
    s.f64s = elements.data();
    s.count = elements.size();
    return s;
}

}  // namespace nVQTASKSVC100
