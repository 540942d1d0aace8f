/*
 * Stores key-value pairs in two parallel vectors, where keys_[i] belongs to values_[i], and adds a
 * hash index from key to position once there are enough keys. Writes go through Put, which keeps
 * keys unique, and Remove; both must leave the vectors and the index in step. Reads go through
 * Find, and the typed getters then pass the found Value the key as its log label and let it check
 * or convert the type. The index only speeds up Find, so results are the same with or without it.
 */
#include "platform/typed/Object.h"

#include "platform/log/Log.h"

namespace platform::typed {

namespace {
// Above this many keys lookups go through a hash index; below it a scan is faster.
constexpr std::size_t kIndexFrom = 16;
}  // namespace

// The index is held by unique_ptr and must be cloned by hand. The clone fits the new object as it
// is, because it holds its own key strings and positions rather than pointers into the vectors.
Object::Object(const Object& other)
    : keys_(other.keys_), values_(other.values_),
      index_(other.index_ ? std::make_unique<Index>(*other.index_) : nullptr) {}

Object& Object::operator=(const Object& other) {
    // The full copy is made before anything here changes, so a failed allocation leaves this
    // object as it was, and assigning from an object nested inside this one works. The temporary
    // then goes to the move assignment, not back into this operator.
    if (this != &other) *this = Object(other);
    return *this;
}

// Defined here, where Value is a complete type, because destroying values_ needs it.
Object::~Object() = default;

// Rebuilds the index from keys_, or drops it when fewer than 16 keys remain. With exactly 16 keys
// the index exists.
void Object::Reindex() {
    if (keys_.size() < kIndexFrom) {
        index_.reset();
        return;
    }
    index_ = std::make_unique<Index>();
    index_->reserve(keys_.size());
    for (std::size_t i = 0; i < keys_.size(); ++i) index_->emplace(keys_[i], i);
}

// The pointer leads into values_, so adding a key, removing one or assigning the object can
// invalidate it. KeyHash and equal_to<> are transparent, so the index lookup needs no temporary
// string.
const Value* Object::Find(std::string_view key) const {
    if (index_) {
        auto it = index_->find(key);
        return it == index_->end() ? nullptr : &values_[it->second];
    }
    for (std::size_t i = 0; i < keys_.size(); ++i)
        if (keys_[i] == key) return &values_[i];
    return nullptr;
}

Type Object::TypeOf(std::string_view key) const {
    const Value* v = Find(key);
    // Null can mean an absent key or a stored null; HasKey tells them apart.
    return v ? v->type() : Type::Null;
}

// Scans even when an index exists, since the erase is linear anyway. Returns false when the key is
// absent.
bool Object::Remove(std::string_view key) {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        if (keys_[i] != key) continue;
        keys_.erase(keys_.begin() + static_cast<std::ptrdiff_t>(i));
        values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(i));
        // Erasing position 3 moves the old 4 to 3 and so on, which makes the stored positions
        // stale; going from 16 keys to 15 drops the index.
        if (index_) Reindex();
        return true;
    }
    return false;
}

void Object::Reserve(std::size_t count) {
    keys_.reserve(count);
    values_.reserve(count);
}

// Adds or replaces one pair. With a and b stored, putting a again changes its value but leaves it
// first, and the index needs no update because no position moved.
Object& Object::Put(std::string key, Value value) {
    if (const Value* existing = Find(key)) {
        // Find gives a pointer to const, so its offset from the start of values_ is used to reach
        // the writable element.
        values_[static_cast<std::size_t>(existing - values_.data())] = std::move(value);
        return *this;
    }
    keys_.push_back(std::move(key));
    values_.push_back(std::move(value));
    // An existing index just gains the new last position. Without one, the 16th key triggers the
    // first build, which already covers the pair pushed above.
    if (index_)
        index_->emplace(keys_.back(), keys_.size() - 1);
    else if (keys_.size() >= kIndexFrom)
        Reindex();
    return *this;
}

// A stored null counts as a present key: HasKey is true, and a typed getter logs a mismatch for
// it, where an absent key stays silent.
Object& Object::PutNull(std::string key) { return Put(std::move(key), Value::Null()); }
Object& Object::PutBool(std::string key, bool v) { return Put(std::move(key), Value::Bool(v)); }
Object& Object::PutByte(std::string key, std::uint8_t v) { return Put(std::move(key), Value::Byte(v)); }
Object& Object::PutShort(std::string key, std::int16_t v) { return Put(std::move(key), Value::Short(v)); }
Object& Object::PutInt(std::string key, std::int32_t v) { return Put(std::move(key), Value::Int(v)); }
Object& Object::PutLong(std::string key, std::int64_t v) { return Put(std::move(key), Value::Long(v)); }
Object& Object::PutFloat(std::string key, float v) { return Put(std::move(key), Value::Float(v)); }
Object& Object::PutDouble(std::string key, double v) { return Put(std::move(key), Value::Double(v)); }
Object& Object::PutUtfString(std::string key, std::string v) {
    return Put(std::move(key), Value::UtfString(std::move(v)));
}
Object& Object::PutText(std::string key, std::string v) { return Put(std::move(key), Value::Text(std::move(v))); }
Object& Object::PutBoolArray(std::string key, std::vector<bool> v) {
    return Put(std::move(key), Value::BoolArray(std::move(v)));
}
Object& Object::PutByteArray(std::string key, std::vector<std::uint8_t> v) {
    return Put(std::move(key), Value::ByteArray(std::move(v)));
}
Object& Object::PutShortArray(std::string key, std::vector<std::int16_t> v) {
    return Put(std::move(key), Value::ShortArray(std::move(v)));
}
Object& Object::PutIntArray(std::string key, std::vector<std::int32_t> v) {
    return Put(std::move(key), Value::IntArray(std::move(v)));
}
Object& Object::PutLongArray(std::string key, std::vector<std::int64_t> v) {
    return Put(std::move(key), Value::LongArray(std::move(v)));
}
Object& Object::PutFloatArray(std::string key, std::vector<float> v) {
    return Put(std::move(key), Value::FloatArray(std::move(v)));
}
Object& Object::PutDoubleArray(std::string key, std::vector<double> v) {
    return Put(std::move(key), Value::DoubleArray(std::move(v)));
}
Object& Object::PutUtfStringArray(std::string key, std::vector<std::string> v) {
    return Put(std::move(key), Value::UtfStringArray(std::move(v)));
}
Object& Object::PutArray(std::string key, Array v) { return Put(std::move(key), Value::NestedArray(std::move(v))); }
Object& Object::PutObject(std::string key, Object v) {
    return Put(std::move(key), Value::NestedObject(std::move(v)));
}

// A missing key gives the empty value without a log line: absence is normal.
#define FINSHOT_TYPED_GETTER_QUIET(Ret, Name, Empty)   \
    Ret Object::Name(std::string_view key) const {     \
        const Value* v = Find(key);                    \
        if (!v) return Empty;                          \
        return v->Name(key);                           \
    }

FINSHOT_TYPED_GETTER_QUIET(bool, GetBool, false)
FINSHOT_TYPED_GETTER_QUIET(std::uint8_t, GetByte, 0)
FINSHOT_TYPED_GETTER_QUIET(std::int16_t, GetShort, 0)
FINSHOT_TYPED_GETTER_QUIET(std::int32_t, GetInt, 0)
FINSHOT_TYPED_GETTER_QUIET(std::int64_t, GetLong, 0)
FINSHOT_TYPED_GETTER_QUIET(float, GetFloat, 0.0f)
FINSHOT_TYPED_GETTER_QUIET(double, GetDouble, 0.0)
#undef FINSHOT_TYPED_GETTER_QUIET

// Reference getters: an absent key reads an empty value of the wanted type directly.
#define FINSHOT_TYPED_REF_GETTER(Ret, Name, Make)      \
    Ret Object::Name(std::string_view key) const {     \
        if (const Value* v = Find(key)) return v->Name(key); \
        static const Value empty = Make;               \
        return empty.Name(key);                        \
    }

FINSHOT_TYPED_REF_GETTER(const std::string&, GetUtfString, Value::UtfString({}))
FINSHOT_TYPED_REF_GETTER(const std::string&, GetText, Value::Text({}))
FINSHOT_TYPED_REF_GETTER(const std::vector<bool>&, GetBoolArray, Value::BoolArray({}))
FINSHOT_TYPED_REF_GETTER(const std::vector<std::uint8_t>&, GetByteArray, Value::ByteArray({}))
FINSHOT_TYPED_REF_GETTER(const std::vector<std::int16_t>&, GetShortArray, Value::ShortArray({}))
FINSHOT_TYPED_REF_GETTER(const std::vector<std::int32_t>&, GetIntArray, Value::IntArray({}))
FINSHOT_TYPED_REF_GETTER(const std::vector<std::int64_t>&, GetLongArray, Value::LongArray({}))
FINSHOT_TYPED_REF_GETTER(const std::vector<float>&, GetFloatArray, Value::FloatArray({}))
FINSHOT_TYPED_REF_GETTER(const std::vector<double>&, GetDoubleArray, Value::DoubleArray({}))
FINSHOT_TYPED_REF_GETTER(const std::vector<std::string>&, GetUtfStringArray, Value::UtfStringArray({}))
FINSHOT_TYPED_REF_GETTER(const Array&, GetArray, Value::NestedArray({}))
FINSHOT_TYPED_REF_GETTER(const Object&, GetObject, Value::NestedObject({}))
#undef FINSHOT_TYPED_REF_GETTER

std::vector<Object> Object::GetObjectArray(std::string_view key) const {
    std::vector<Object> out;
    const Value* v = Find(key);
    if (!v) return out;
    // A value that is not an array is logged by this call and read as an empty one, so the result
    // is empty too.
    const Array& array = v->GetArray(key);
    out.reserve(array.Size());
    for (std::size_t i = 0; i < array.Size(); ++i) {
        const Value& item = array.At(i);
        // Tested first because GetObject would turn a wrong element into an empty object. Skipping
        // means result positions can differ from array positions: [{}, 5, {}] gives two objects.
        if (item.Is(Type::Object))
            out.push_back(item.GetObject());
        else
            finshot::log::Debug("typed: '{}[{}]' is {}, not an object; skipped", key, i, TypeName(item.type()));
    }
    return out;
}

// Equal sizes and unique keys make the one-way check enough: if each key here has an equal partner
// there, no key can be left over.
bool Object::operator==(const Object& other) const {
    if (Size() != other.Size()) return false;
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const Value* theirs = other.Find(keys_[i]);
        if (!theirs || !(*theirs == values_[i])) return false;
    }
    return true;
}

}  // namespace platform::typed
