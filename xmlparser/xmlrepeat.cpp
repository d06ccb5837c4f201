// The repeated-name test: a stamped table of name keys for a few names, a set for many.

#include "xmlrepeat.h"

bool TXMLRepeatTest::repeatedAmongMany(TXMLAttribute* const* items, std::size_t count, std::string_view name)
{
    if (count < kMany) {
        if (known_ == 0 || known_ > count) { // another list, or this one shortened: a new stamp
            if (!table_) {
                table_ = std::make_unique<std::array<KeySlot, kKeySlots>>();
                table_->fill({});
            }
            if (++stamp_ == 0) { // wrapped: no old slot may pass for new
                table_->fill({});
                stamp_ = 1;
            }
            known_ = 0;
        }
        std::array<KeySlot, kKeySlots>& table = *table_;
        for (; known_ < count; ++known_) {
            const std::uint32_t key = keyOf(items[known_]->Name());
            std::size_t slot = firstSlot(key);
            while (table[slot].stamp == stamp_)
                slot = (slot + 1) & (kKeySlots - 1);
            table[slot] = {stamp_, key, static_cast<std::uint32_t>(known_)};
        }
        return probe(items, count, name);
    }
    if (setKnown_ == 0 || setKnown_ > count) {
        names_.clear();
        setKnown_ = 0;
    }
    for (; setKnown_ < count; ++setKnown_)
        names_.insert(items[setKnown_]->Name());
    if (!names_.insert(name).second)
        return true;
    setKnown_ = count + 1;
    return false;
}
