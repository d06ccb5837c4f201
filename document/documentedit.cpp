// Applying and undoing the splices of an edit.

#include "documentedit.h"

#include <algorithm>
#include <stdexcept>

TEdit::TEdit(std::vector<TSplice> splices) : splices_(std::move(splices))
{
    std::erase_if(splices_, [](const TSplice& s) { return s.removed == s.inserted; });
    // At one offset, what is only inserted goes before what is replaced there.
    std::stable_sort(splices_.begin(), splices_.end(), [](const TSplice& a, const TSplice& b) {
        return a.at != b.at ? a.at < b.at : a.removed.empty() && !b.removed.empty();
    });
    for (std::size_t i = 1; i < splices_.size(); ++i)
        if (splices_[i - 1].at + splices_[i - 1].removed.size() > splices_[i].at)
            throw std::logic_error("an edit's splices overlap");
}

namespace {

bool holds(const std::string& bytes, std::size_t at, const std::string& part)
{
    return at <= bytes.size() && bytes.compare(at, part.size(), part) == 0;
}

} // namespace

void TEdit::ApplyTo(std::string& bytes) const
{
    for (const TSplice& s : splices_)
        if (!holds(bytes, s.at, s.removed))
            throw std::logic_error("an edit applied to bytes it was not made for");
    // Back to front, so that each splice's offset still holds when it is made.
    for (auto s = splices_.rbegin(); s != splices_.rend(); ++s)
        bytes.replace(s->at, s->removed.size(), s->inserted);
}

void TEdit::UndoOn(std::string& bytes) const
{
    // Where each splice's bytes stand once the splices before it have been made.
    std::vector<std::size_t> at;
    long long shift = 0;
    for (const TSplice& s : splices_) {
        at.push_back(static_cast<std::size_t>(static_cast<long long>(s.at) + shift));
        shift += static_cast<long long>(s.inserted.size()) - static_cast<long long>(s.removed.size());
    }
    for (std::size_t i = 0; i < splices_.size(); ++i)
        if (!holds(bytes, at[i], splices_[i].inserted))
            throw std::logic_error("an edit undone on bytes it did not give");
    for (std::size_t i = splices_.size(); i-- > 0;)
        bytes.replace(at[i], splices_[i].inserted.size(), splices_[i].removed);
}
