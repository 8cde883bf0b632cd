// A list of world objects kept as columns: one array per field, all of one length, entry i of
// each belonging to object i. A play frame's passes each run over a few fields of every
// object, so their loops go along whole arrays, which compilers turn into vector code.
// An object as a whole reads as a WorldObject value (list[i] of a list that does not change,
// and iteration) and changes through WorldObjectFields (list[i] of one that may change).
// World objects never move by the player's fields dirX and speedY: the list keeps no column
// for them, and they read as 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "random.h"
#include "world_object.h"

// References to the fields of one object of a list, named as in WorldObject.
struct WorldObjectFields {
    std::int32_t& x;
    std::int32_t& y;
    std::int32_t& collected;
    std::int32_t& frame;
    std::int32_t& tick;
    ObjectKind& kind;
    std::int32_t& labelX;
    std::int32_t& labelY;
    std::int32_t& labelChain;
    std::int32_t& fade;

    operator WorldObject() const;
    // Writes every field of `object` into the list.
    const WorldObjectFields& operator=(const WorldObject& object) const;
};

class WorldList {
public:
    WorldList() = default;
    explicit WorldList(std::size_t count);  // `count` objects as WorldObject{} makes them
    WorldList(std::initializer_list<WorldObject> objects);

    std::size_t size() const { return x_.size(); }
    bool empty() const { return x_.empty(); }
    void clear();
    void push_back(const WorldObject& object);
    void assign(std::size_t count, const WorldObject& object);

    WorldObject operator[](std::size_t index) const;
    WorldObjectFields operator[](std::size_t index);
    WorldObject back() const { return (*this)[size() - 1]; }
    WorldObjectFields back() { return (*this)[size() - 1]; }

    // Walks the objects in index order, each read as a WorldObject.
    class Iterator {
    public:
        Iterator(const WorldList& list, std::size_t index) : list_(&list), index_(index) {}
        WorldObject operator*() const { return (*list_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        bool operator==(const Iterator&) const = default;

    private:
        const WorldList* list_;
        std::size_t index_;
    };
    Iterator begin() const { return Iterator(*this, 0); }
    Iterator end() const { return Iterator(*this, size()); }

    // The steps of a frame that every object takes alike: its animation and its drift.
    // Answers whether any object is out of the field after it (and must come back).
    bool animateAndDrift();
    // One frame of every chain label's fade; the bells whose label ran out come back as fresh
    // bells, in index order.
    void fadeLabels(Random& random);

    // Columns for passes that only read them.
    std::span<const std::int32_t> xs() const { return x_; }
    std::span<const std::int32_t> ys() const { return y_; }
    std::span<const ObjectKind> kinds() const { return kind_; }
    std::span<const std::int32_t> collectedFlags() const { return collected_; }

private:
    std::vector<std::int32_t> x_;
    std::vector<std::int32_t> y_;
    std::vector<std::int32_t> collected_;
    std::vector<std::int32_t> frame_;
    std::vector<std::int32_t> tick_;
    std::vector<ObjectKind> kind_;
    std::vector<std::int32_t> labelX_;
    std::vector<std::int32_t> labelY_;
    std::vector<std::int32_t> labelChain_;
    std::vector<std::int32_t> fade_;
};

// Brings back, in index order, every object that left the field at the left or the bottom
// (see respawn). In `bells` they come back as bells; in `blocks` as hazards up to index
// `level`, else platforms.
void respawnBlocks(WorldList& blocks, std::int32_t level, Random& random);
void respawnBells(WorldList& bells, Random& random);

// Appends a new object of `kind` at the right edge at a random height.
void spawnObject(WorldList& list, ObjectKind kind, Random& random);
