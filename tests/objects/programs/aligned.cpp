// Over-aligned objects, which new and delete make and free through their
// aligned forms: a tile freed, with a pointer kept to it; a tile made after
// it, which may take its block; and an array of them, freed with delete[].
struct alignas(64) Tile {
    int number;
};

int main() {
    Tile* tile = new Tile{1};
    Tile* kept = tile;
    delete tile;
    Tile* other = new Tile{2};
    Tile* row = new Tile[2]{{3}, {4}};
    Tile* last = &row[1];
    delete[] row;
    int number = other->number;
    delete other;
    return number == 2 ? 0 : 1;
}
