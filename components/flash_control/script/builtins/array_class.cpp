// Array: the constructor and the prototype's methods; sort and sortOn with
// their flags (CASEINSENSITIVE, DESCENDING, UNIQUESORT, RETURNINDEXEDARRAY,
// NUMERIC). Elements are the properties "0".."length-1".
#include <algorithm>
#include <cmath>
#include <optional>

#include "builtins.hpp"

namespace tivolda::flash::script {

namespace {

// Array methods reach elements by their decimal names through the machine's Get and Set, so the
// same code serves real arrays and other objects with a length. Shift, unshift, reverse and splice
// copy the elements into a vector, rework the copy and write it back, while push and pop touch
// only the end. Sorting moves a vector of original indices, not the values, and Sorted then turns
// that order into a rewritten array, an index array or 0. Values held in local vectors are
// registered with a Root_Scope before script can run over them.
enum Sort_Flag : std::uint32_t {
  Case_Insensitive = 1,
  Descending = 2,
  Unique_Sort = 4,
  Return_Indexed_Array = 8,
  Numeric = 16,
};

// Gives the element count for arrays, arguments and array-like objects. For the latter, length is
// an ordinary property and is converted: "3.7" gives 3. The test !(n > 0) turns NaN as well as
// zero and negatives into 0, and the upper cap keeps the cast within 32 bits.
std::uint32_t Length_Of(Vm& vm, Object* a) {
  if (!a) return 0;
  if (a->kind() == Object::Kind::Array || a->kind() == Object::Kind::Arguments) return a->length;
  const double n = vm.To_Number(vm.Get(a, u"length"));
  if (!(n > 0)) return 0;
  return static_cast<std::uint32_t>(std::min(n, 4294967294.0));
}

Text Index(std::uint32_t i) { return Number_To_String(static_cast<double>(i)); }

Value Element(Vm& vm, Object* a, std::uint32_t i) { return vm.Get(a, Index(i)); }

void Set_Element(Vm& vm, Object* a, std::uint32_t i, const Value& v) { vm.Set(a, Index(i), v); }

bool Is_Array(const Object* a) { return a->kind() == Object::Kind::Array || a->kind() == Object::Kind::Arguments; }

// Arrays and arguments objects keep a native length that goes through Set_Array_Length. For
// another kind of object only the property changes, so its elements past n stay where they are.
void Set_Length(Vm& vm, Object* a, std::uint32_t n) {
  if (a->kind() != Object::Kind::Array && a->kind() != Object::Kind::Arguments) {
    vm.Set(a, u"length", Value::Number(n));
    return;
  }
  vm.Set_Array_Length(a, n);
}

Object* This_Array(const Call& call) { return call.this_object(); }

// Reads all elements into a rooted vector.
std::vector<Value> Elements(Vm& vm, Object* a) {
  std::vector<Value> out;
  const std::uint32_t n = Length_Of(vm, a);
  // The reservation stops at 1048576 entries so that a huge length does not claim its memory up
  // front. The loop still reads all n elements.
  out.reserve(std::min<std::uint32_t>(n, 1u << 20));
  for (std::uint32_t i = 0; i < n; ++i) out.push_back(Element(vm, a, i));
  return out;
}

// The length goes to 0 first and is stated again at the end, which also covers objects whose
// length is a plain property. Each item is stored, so an index that held nothing before comes back
// as a real property.
void Replace_Elements(Vm& vm, Object* a, const std::vector<Value>& items) {
  Set_Length(vm, a, 0);
  for (std::uint32_t i = 0; i < items.size(); ++i) Set_Element(vm, a, i, items[i]);
  Set_Length(vm, a, static_cast<std::uint32_t>(items.size()));
}

Value Array_Ctor(Vm& vm, Call& call) {
  Object* a = call.constructing ? call.this_object() : nullptr;
  if (!a) a = vm.New_Literal(u"Array");  // called as a function: as a literal is made
  vm.Fill_Array(a, {});
  // A lone number is a length and not an element: Array(5) has length 5, Array("5") has one
  // element. The signed conversion makes Array(-1) an empty array.
  if (call.count() == 1 && call.arg(0).is_number()) {
    const double n = call.arg(0).number();
    const std::int32_t len = To_Int32(n);
    Set_Length(vm, a, len > 0 ? static_cast<std::uint32_t>(len) : 0);
  } else {
    Replace_Elements(vm, a, call.args);
  }
  return Value::Of(a);
}

Value Push(Vm& vm, Call& call) {
  Object* a = This_Array(call);
  if (!a) return {};
  // The raw property is read because Length_Of would turn a negative length into 0. With length
  // -2, pushing three items fills "-2", "-1" and "0", and the new length, also returned, is 1.
  const Value length = vm.Get(a, u"length");
  if (length.is_number() && length.number() < 0) {
    // A length set below zero: the items go to the negative indices from it.
    double n = std::trunc(length.number());
    for (const Value& v : call.args) vm.Set(Value::Of(a), Number_To_String(n++), v);
    vm.Set(Value::Of(a), u"length", Value::Number(n));
    return Value::Number(n);
  }
  std::uint32_t n = Length_Of(vm, a);
  for (const Value& v : call.args) Set_Element(vm, a, n++, v);
  Set_Length(vm, a, n);
  return Value::Number(n);
}

Value Pop(Vm& vm, Call& call) {
  Object* a = This_Array(call);
  if (!a) return {};
  const std::uint32_t n = Length_Of(vm, a);
  if (n == 0) return {};
  // The value is fetched before its property is removed. An object that is not an array keeps its
  // length, so the next pop looks at the same index again.
  Value v = Element(vm, a, n - 1);
  a->Remove(Index(n - 1));
  if (Is_Array(a)) Set_Length(vm, a, n - 1);  // another object keeps its length
  return v;
}

Value Shift(Vm& vm, Call& call) {
  Object* a = This_Array(call);
  if (!a) return {};
  std::vector<Value> items = Elements(vm, a);
  // Once Replace_Elements has cut the array to length 0, this vector can be the last holder of the
  // elements, so it is rooted before the write back.
  Vm::Root_Scope keep(vm, items);
  if (items.empty()) return {};
  Value first = items.front();
  items.erase(items.begin());
  // With a, b, c and length 3, the object ends as b, c, c and still has length 3.
  if (!Is_Array(a)) {
    // Another object: the rest moves down, its last place and its length stay.
    for (std::uint32_t i = 0; i < items.size(); ++i) Set_Element(vm, a, i, items[i]);
    return first;
  }
  Replace_Elements(vm, a, items);
  return first;
}

Value Unshift(Vm& vm, Call& call) {
  Object* a = This_Array(call);
  if (!a) return {};
  // The arguments come first in their given order: unshift(x, y) on [a, b] gives [x, y, a, b] and
  // returns 4. On another object the same four places are written, but the result is its unchanged
  // length, 2.
  std::vector<Value> items = call.args;
  std::vector<Value> rest = Elements(vm, a);
  items.insert(items.end(), rest.begin(), rest.end());
  Vm::Root_Scope keep(vm, items);
  if (!Is_Array(a)) {
    // Another object: the elements move up, its length stays.
    for (std::uint32_t i = 0; i < items.size(); ++i) Set_Element(vm, a, i, items[i]);
    return Value::Number(Length_Of(vm, a));
  }
  Replace_Elements(vm, a, items);
  return Value::Number(static_cast<double>(items.size()));
}

Value Reverse(Vm& vm, Call& call) {
  Object* a = This_Array(call);
  if (!a) return {};
  std::vector<Value> items = Elements(vm, a);
  Vm::Root_Scope keep(vm, items);
  std::reverse(items.begin(), items.end());
  Replace_Elements(vm, a, items);
  // The caller gets the same object back, reversed in place, and not a new array.
  return call.this_value;
}

// A relative index of slice/splice: negative from the end, clamped to [0, n].
std::uint32_t Clamp_Index(double d, std::uint32_t n) {
  if (std::isnan(d)) return 0;
  // The fraction goes before n is added, otherwise -0.5 with n = 5 would become 4 and not 0. With
  // n = 5, -2 gives 3, -7 gives 0 and 9 gives 5.
  d = std::trunc(d);
  if (d < 0) d += n;
  if (d < 0) return 0;
  if (d > n) return n;
  return static_cast<std::uint32_t>(d);
}

Value Slice(Vm& vm, Call& call) {
  Object* a = This_Array(call);
  if (!a) return {};
  const std::uint32_t n = Length_Of(vm, a);
  const std::uint32_t from = Clamp_Index(call.count() > 0 ? Arg_Number(vm, call, 0) : 0, n);
  // A missing end means the full length, but an end that is passed and converts to NaN clamps to
  // 0. When from is not below to, the loop does not run and the result is an empty array.
  const std::uint32_t to = call.count() > 1 ? Clamp_Index(Arg_Number(vm, call, 1), n) : n;
  std::vector<Value> items;
  for (std::uint32_t i = from; i < to; ++i) items.push_back(Element(vm, a, i));
  return Value::Of(vm.New_Array(items));
}

Value Splice(Vm& vm, Call& call) {
  Object* a = This_Array(call);
  if (!a || call.count() == 0) return {};
  std::vector<Value> items = Elements(vm, a);
  Vm::Root_Scope keep(vm, items);
  const auto n = static_cast<std::uint32_t>(items.size());
  const std::uint32_t from = Clamp_Index(Arg_Number(vm, call, 0), n);
  // With only a start given, everything from it to the end is removed.
  std::uint32_t count = n - from;
  if (call.count() > 1) {
    const double c = Arg_Number(vm, call, 1);
    // A negative or NaN count leaves the array as it was and returns undefined, not an empty
    // array.
    if (std::isnan(c) || c < 0) return {};
    // Limiting the count to n - from keeps the iterators below within the vector.
    count = static_cast<std::uint32_t>(std::min<double>(std::trunc(c), n - from));
  }
  // The removed part is copied before the erase. For [a, b, c, d], splice(1, 2, x) returns [b, c]
  // and leaves [a, x, d].
  std::vector<Value> removed(items.begin() + from, items.begin() + from + count);
  items.erase(items.begin() + from, items.begin() + from + count);
  if (call.count() > 2) items.insert(items.begin() + from, call.args.begin() + 2, call.args.end());
  Replace_Elements(vm, a, items);
  return Value::Of(vm.New_Array(removed));
}

Value Concat(Vm& vm, Call& call) {
  Object* a = This_Array(call);
  std::vector<Value> items = a ? Elements(vm, a) : std::vector<Value>{};
  Vm::Root_Scope keep(vm, items);
  for (const Value& v : call.args) {
    // Arrays are opened one level deep, so an array inside an argument stays one element. An
    // arguments object is not of kind Array here and is appended whole.
    if (v.is_object() && v.object()->kind() == Object::Kind::Array) {
      std::vector<Value> more = Elements(vm, v.object());
      items.insert(items.end(), more.begin(), more.end());
    } else {
      items.push_back(v);
    }
  }
  return Value::Of(vm.New_Array(items));
}

Value Join_Method(Vm& vm, Call& call) {
  Object* a = This_Array(call);
  if (!a) return {};
  // The comma stands in only when no argument is passed. An explicit undefined is converted to
  // text like another value.
  const Text sep = call.count() > 0 ? Arg_String(vm, call, 0) : Text(u",");
  return Value::String(Join(vm, a, sep));
}

Value To_String(Vm& vm, Call& call) {
  Object* a = This_Array(call);
  if (!a) return {};
  return Value::String(Join(vm, a, u","));
}

// --- sorting ---

int Compare_Texts(const Text& x, const Text& y, bool fold) {
  if (!fold) return x < y ? -1 : (y < x ? 1 : 0);
  const std::size_t n = std::min(x.size(), y.size());
  for (std::size_t i = 0; i < n; ++i) {
    char16_t a = x[i], b = y[i];
    // Only a to z are folded, and upwards, which places letters relative to the signs between the
    // two cases: folded, "a" (65) comes before "_" (95), unfolded (97) it comes after.
    if (a >= 'a' && a <= 'z') a = static_cast<char16_t>(a - 32);
    if (b >= 'a' && b <= 'z') b = static_cast<char16_t>(b - 32);
    if (a != b) return a < b ? -1 : 1;
  }
  // When one text begins with the other, the shorter goes first: "ab" before "abc".
  return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}

// Gives a negative, zero or positive result for two elements. NUMERIC takes effect only when both
// are numbers, so 10 against the text "9" is compared as texts and "10" comes first.
int Compare_Default(Vm& vm, const Value& x, const Value& y, std::uint32_t flags) {
  if (flags & Numeric) {
    if (x.is_number() && y.is_number()) {
      const double a = x.number(), b = y.number();
      // NaN counts as greater than each number and equal to another NaN. Without this rule its
      // comparisons would all come out as equal and the order would not hold together.
      if (std::isnan(a) || std::isnan(b)) return std::isnan(a) ? (std::isnan(b) ? 0 : 1) : -1;
      return a < b ? -1 : (a > b ? 1 : 0);
    }
    // Not both numbers: as texts.
  }
  const Text a = vm.To_String(x);  // the first converted first
  const Text b = vm.To_String(y);
  return Compare_Texts(a, b, flags & Case_Insensitive);
}

// Adobe's sort: a quicksort with the first element as pivot, compared as
// (pivot, element), the left part sorted before the right. Any comparator
// is safe (even one that contradicts itself); the parts wait on a stack, so
// sorted input does not nest calls.
template <class Compare>
void Flash_Sort(std::vector<std::uint32_t>& a, Compare&& cmp) {
  if (a.size() < 2) return;
  // Each part is an inclusive range of positions still to be sorted.
  std::vector<std::pair<std::size_t, std::size_t>> parts{{0, a.size() - 1}};
  while (!parts.empty()) {
    const auto [lo, hi] = parts.back();
    parts.pop_back();
    // A part of one element, or an empty one where j + 1 passed hi, needs no work.
    if (lo >= hi) continue;
    const std::uint32_t pivot = a[lo];
    std::size_t i = lo + 1, j = hi;
    // i climbs past elements below the pivot, j descends past those equal or above, and the pair
    // they stop at is swapped. For the values 3 1 4 2 the pivot is 3: 4 and 2 change places, then
    // j stops on 2, and swapping it with the pivot gives 2 1 3 4.
    while (true) {
      while (i < j && cmp(pivot, a[i]) > 0) ++i;
      while (j > lo && cmp(pivot, a[j]) <= 0) --j;
      if (i >= j) break;
      std::swap(a[i], a[j]);
    }
    // a[j] is now below the pivot, or is the pivot itself, so this swap puts the pivot in its
    // final place.
    std::swap(a[lo], a[j]);
    // The right part is pushed first so that the left one is popped first. The order in which a
    // script comparator sees its calls depends on this.
    parts.emplace_back(j + 1, hi);
    // The test also keeps j - 1 from wrapping around when j is 0.
    if (j > lo) parts.emplace_back(lo, j - 1);
  }
}

// The flags applied to a sorted order: written back (or the index array).
Value Sorted(Vm& vm, Object* a, const std::vector<Value>& items, std::uint32_t flags,
             std::vector<std::uint32_t>& order, bool equal_seen) {
  // The finished order is turned round, which also reverses elements that compared equal. It comes
  // first so that the index array is descending too.
  if (flags & Descending) std::reverse(order.begin(), order.end());
  // This returns before anything is written, so a failed UNIQUESORT leaves the order of the array
  // alone.
  if ((flags & Unique_Sort) && equal_seen) return Value::Number(0);
  // The array keeps its order and the caller gets the original positions: [30, 10, 20] with
  // NUMERIC gives [1, 2, 0], and with DESCENDING as well [0, 2, 1].
  if (flags & Return_Indexed_Array) {
    std::vector<Value> indices;
    for (std::uint32_t i : order) indices.push_back(Value::Number(i));
    return Value::Of(vm.New_Array(indices));
  }
  // Only what moved is written back (what a comparator did to the rest stands).
  for (std::uint32_t i = 0; i < order.size(); ++i)
    if (order[i] != i) Set_Element(vm, a, i, items[order[i]]);
  return Value::Of(a);
}

// Sorts `keys` (one per element) with a three-way comparison; applies the
// flags; writes back or returns the index array.
template <class Compare>
Value Sort_With(Vm& vm, Object* a, std::vector<Value>& items, std::uint32_t flags, Compare&& compare,
                bool custom = false) {
  std::vector<std::uint32_t> order(items.size());
  // The order starts as 0, 1, 2 and so on. items is never rearranged, so an index names the same
  // element throughout the sort and the write back.
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  bool equal_seen = false;
  Flash_Sort(order, [&](std::uint32_t x, std::uint32_t y) {
    const int c = compare(items[x], items[y]);
    if (c == 0) equal_seen = true;
    return c;
  });
  if ((flags & Unique_Sort) && custom) {
    // A comparator's word is not taken: neighbours compared as the default does.
    equal_seen = false;
    for (std::size_t k = 1; k < order.size() && !equal_seen; ++k)
      equal_seen = Compare_Default(vm, items[order[k - 1]], items[order[k]], flags) == 0;
  }
  return Sorted(vm, a, items, flags, order, equal_seen);
}

// Elements that are all texts, numbers, booleans, undefined or null (all
// numbers, with NUMERIC) compare without running a script, and their
// comparison is an order: when no two are equal, every sort gives the order
// Adobe's quicksort gives, so a fast one stands in for it (sorted input
// would cost the quicksort n² comparisons). Nothing when that does not hold.
std::optional<Value> Sort_Primitives(Vm& vm, Object* a, std::vector<Value>& items, std::uint32_t flags) {
  const bool numeric = flags & Numeric;
  for (const Value& v : items)
    if (v.is_object() || (numeric && !v.is_number())) return std::nullopt;
  std::vector<Text> texts;
  // Converting once per element avoids doing it again in each comparison. The positions in texts
  // match those in items.
  if (!numeric)
    for (const Value& v : items) texts.push_back(vm.To_String(v));
  // This has to order elements exactly as Compare_Default does, since the slow path may take over
  // for the same input and must agree with it.
  const auto compare = [&](std::uint32_t x, std::uint32_t y) {
    if (!numeric) return Compare_Texts(texts[x], texts[y], flags & Case_Insensitive);
    const double p = items[x].number(), q = items[y].number();
    if (std::isnan(p) || std::isnan(q)) return std::isnan(p) ? (std::isnan(q) ? 0 : 1) : -1;
    return p < q ? -1 : (p > q ? 1 : 0);
  };
  std::vector<std::uint32_t> order(items.size());
  for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::uint32_t x, std::uint32_t y) { return compare(x, y) < 0; });
  // In a sorted order equal elements are neighbours, so checking pairs is enough. If one is found,
  // the result would depend on the algorithm, and the caller starts again with Flash_Sort. Nothing
  // has been written by then.
  for (std::size_t k = 1; k < order.size(); ++k)
    if (compare(order[k - 1], order[k]) == 0) return std::nullopt;
  return Sorted(vm, a, items, flags, order, false);
}

Value Sort(Vm& vm, Call& call) {
  Object* a = This_Array(call);
  if (!a) return {};
  Value fn;
  std::uint32_t flags = 0;
  // next is the position of the flags: 0 for sort(flags), 1 for sort(comparator, flags).
  std::size_t next = 0;
  if (call.arg(0).is_object() && call.arg(0).object()->callable()) {
    fn = call.arg(0);
    next = 1;
  } else if (call.count() > 0 && !call.arg(0).is_number() && !call.arg(0).is_undefined()) {
    return {};  // neither a comparator nor flags
  }
  if (call.count() > next) flags = To_Uint32(Arg_Number(vm, call, next));
  std::vector<Value> items = Elements(vm, a);
  Vm::Root_Scope keep(vm, items);
  if (fn.is_object()) {
    return Sort_With(vm, a, items, flags, [&](const Value& x, const Value& y) {
      // The comparator runs with null as its this. Only the sign of the result counts, so 0.5
      // means greater and is not cut to 0, and NaN means equal.
      const double r = vm.To_Number(vm.Call_Function(fn, Value::Null(), {x, y}));
      return std::isnan(r) ? 0 : (r < 0 ? -1 : (r > 0 ? 1 : 0));
    }, true);
  }
  // An empty result means the elements need script conversions, are mixed under NUMERIC or contain
  // equals. The general sort then works from the same copy.
  if (std::optional<Value> fast = Sort_Primitives(vm, a, items, flags)) return *fast;
  return Sort_With(vm, a, items, flags,
                   [&](const Value& x, const Value& y) { return Compare_Default(vm, x, y, flags); });
}

Value Sort_On(Vm& vm, Call& call) {
  Object* a = This_Array(call);
  if (!a || call.count() == 0) return {};
  std::vector<Text> fields;
  std::vector<std::uint32_t> field_flags;
  const Value& names = call.arg(0);
  if (names.is_object() && names.object()->kind() == Object::Kind::Array) {
    for (const Value& v : Elements(vm, names.object())) fields.push_back(vm.To_String(v));
  } else {
    fields.push_back(vm.To_String(names));
  }
  std::uint32_t flags = 0;
  const Value& f = call.arg(1);
  if (f.is_object() && f.object()->kind() == Object::Kind::Array) {
    for (const Value& v : Elements(vm, f.object())) field_flags.push_back(To_Uint32(vm.To_Number(v)));
    // Lists of different lengths cannot be paired, so the flags are dropped altogether and the
    // fields compare as ascending texts.
    if (field_flags.size() != fields.size()) field_flags.clear();
    // UNIQUESORT and RETURNINDEXEDARRAY concern the whole result and are taken from the first
    // field. The other flags stay with their own fields. The test also covers two empty lists.
    if (!field_flags.empty()) flags = field_flags[0] & (Unique_Sort | Return_Indexed_Array);
  } else if (call.count() > 1 && !f.is_object()) {  // an object of another kind says nothing
    flags = To_Uint32(vm.To_Number(f));
  }
  std::vector<Value> items = Elements(vm, a);
  Vm::Root_Scope keep(vm, items);
  return Sort_With(vm, a, items, field_flags.empty() ? flags : flags & ~Descending, [&](const Value& x, const Value& y) {
    for (std::size_t k = 0; k < fields.size(); ++k) {
      const std::uint32_t fl = field_flags.empty() ? flags : field_flags[k];
      // An element that is not an object has undefined for each field, so two such elements
      // compare as equal.
      const Value vx = x.is_object() ? vm.Get(x, fields[k]) : Value{};
      const Value vy = y.is_object() ? vm.Get(y, fields[k]) : Value{};
      int c = Compare_Default(vm, vx, vy, fl);
      // With flags per field, direction is applied here, because reversing the finished order
      // would turn all fields at once. Flags [18, 0] sort the first field numerically downwards
      // and break ties by the second as ascending text.
      if (!field_flags.empty() && (fl & Descending)) c = -c;
      if (c != 0) return c;
    }
    return 0;
  });
}

}  // namespace

Text Join(Vm& vm, Object* array, const Text& separator) {
  Text out;
  // The length is read once, so a toString that lengthens the array during the loop adds nothing
  // to this result. A length of 0 gives an empty text.
  const std::uint32_t n = Length_Of(vm, array);
  for (std::uint32_t i = 0; i < n; ++i) {
    if (i) out += separator;
    const Value v = Element(vm, array, i);
    out += vm.To_String(v);
  }
  return out;
}

void Install_Array_Class(Vm& vm) {
  Realm& r = vm.realm();
  r.array_proto = vm.New_Object();
  r.array_ctor = Make_Class(vm, Array_Ctor, r.array_proto, u"Array");
  // push also carries a number, 252 * 1000 + 1 = 252001, under which Install files it in the table
  // of natives.
  Install(vm, r.array_proto,
          {{u"concat", Concat},
           {u"join", Join_Method},
           {u"pop", Pop},
           {u"push", Push, Dont_Enum | Dont_Delete, Native_Id(252, 1)},
           {u"reverse", Reverse},
           {u"shift", Shift},
           {u"slice", Slice},
           {u"sort", Sort},
           {u"sortOn", Sort_On},
           {u"splice", Splice},
           {u"toString", To_String},
           {u"unshift", Unshift}});
  Object* ctor = r.array_ctor;
  // The constants sit on the constructor and have flags 0, so unlike the methods they carry
  // neither Dont_Enum nor Dont_Delete.
  ctor->Put(u"CASEINSENSITIVE", Value::Number(Case_Insensitive), 0);
  ctor->Put(u"DESCENDING", Value::Number(Descending), 0);
  ctor->Put(u"NUMERIC", Value::Number(Numeric), 0);
  ctor->Put(u"RETURNINDEXEDARRAY", Value::Number(Return_Indexed_Array), 0);
  ctor->Put(u"UNIQUESORT", Value::Number(Unique_Sort), 0);
}

}  // namespace tivolda::flash::script
