#include "frontend/viewer/text_room.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// While a screen is drawn, the rooms of all the lines it drops, which its
// new lines take again; between screens, a few, as more would only hold
// memory.
constexpr std::size_t most_spares = 64;
constexpr int64_t most_spare_bytes = int64_t(256) << 20;

std::vector<QString>& spares()
{
    static std::vector<QString> rooms;
    return rooms;
}

int64_t bytes_of(const QString& text)
{
    return int64_t(text.capacity()) * 2;
}

QString fresh_room(int64_t units)
{
    QString text(qsizetype(units), Qt::Uninitialized);
    constexpr std::uintptr_t page = 4096;
    const auto start = reinterpret_cast<std::uintptr_t>(text.data());
    const std::uintptr_t from = (start + page - 1) & ~(page - 1);
    const std::uintptr_t to = (start + std::uintptr_t(units) * 2) & ~(page - 1);
    if (to > from)
        (void)::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    return text;
}

}  // namespace

// The smallest spare that holds the text, and not more than twice its size,
// so that a short line never sits in a huge room.
QString room_for_units(int64_t units)
{
    if (units < long_text_units)
        return QString(qsizetype(units), Qt::Uninitialized);
    auto& rooms = spares();
    auto best = rooms.end();
    for (auto r = rooms.begin(); r != rooms.end(); ++r) {
        const int64_t room = r->capacity();
        if (room >= units && room <= 2 * units && (best == rooms.end() || room < best->capacity()))
            best = r;
    }
    if (best == rooms.end())
        return fresh_room(units);
    QString text = std::move(*best);
    rooms.erase(best);
    text.resize(qsizetype(units));
    return text;
}

void give_back_room(QString&& text)
{
    QString dropped = std::move(text);
    if (dropped.size() < long_text_units || !dropped.isDetached())
        return;
    auto& rooms = spares();
    rooms.push_back(std::move(dropped));
    if (rooms.size() > most_spares)
        rooms.erase(rooms.begin());  // the oldest
}

void trim_spare_rooms()
{
    auto& rooms = spares();
    while (!rooms.empty() && spare_room_bytes() > most_spare_bytes)
        rooms.erase(rooms.begin());  // the oldest
}

int64_t spare_room_bytes()
{
    int64_t bytes = 0;
    for (const QString& r : spares())
        bytes += bytes_of(r);
    return bytes;
}
