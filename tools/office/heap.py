"""The free store as the object recorder (tools/objects/record.py) sees it:
each block that operator new returned, with the size it was asked for, and
each block that operator delete was given.

The program runs as it would alone: its frees happen, and a later new may
hand back a freed block, or part of one. Each block made is a new block,
with a serial number of its own, so that an object made in reused memory is
never taken for the one that was there before. A block freed stays known,
so that a pointer into any part of it, not only its start, is known to
point at memory whose objects have ended, until a later block covers it.
"""


class Block:
    """One block: where it starts, its size in bytes (None for a block freed
    that was made before the recording began, and freed without its size),
    its serial number, and whether operator new[] made it."""

    __slots__ = ("start", "size", "serial", "array")

    def __init__(self, start, size, serial, array=False):
        self.start = start
        self.size = size
        self.serial = serial
        self.array = array

    @property
    def end(self):
        """The first address after the block, or None if its size is unknown."""
        return None if self.size is None else self.start + self.size

    def holds(self, address, size=1):
        """Whether size bytes from address lie inside the block. A block of
        unknown size is known to hold only its start."""
        if self.size is None:
            return address == self.start
        return self.start <= address and address + size <= self.end

    def __repr__(self):
        return "Block(0x%x, %s, %d%s)" % (self.start, self.size, self.serial,
                                          ", array" if self.array else "")


class Heap:
    """The blocks made and freed so far."""

    def __init__(self):
        self.live = {}  # start -> Block
        self.freed = []  # Blocks, the latest freed last
        self.count = 0

    def allocate(self, start, size, array=False):
        """Notes a block that operator new returned; (block, made), where made
        is False when the block is one already live, reported again: the
        array and aligned forms of new return what the plain form gave them."""
        block = self.live.get(start)
        if block is not None and block.size == size:
            block.array = block.array or array
            return block, False
        self.count += 1
        block = Block(start, size, self.count, array)
        self.live[start] = block
        return block, True

    def free(self, start, size=None):
        """Notes that operator delete was given the block at start; the block,
        or None when it is a free already noted (the sized and array forms of
        delete hand the block on to the plain one)."""
        block = self.live.pop(start, None)
        if block is None:
            latest = self.freed_block(start)
            if latest is not None and latest.start == start:
                return None
            # Made before the recording began: its size is known only if
            # the free gives it.
            self.count += 1
            block = Block(start, size, self.count)
        self.freed.append(block)
        return block

    def live_block(self, address):
        """The live block that holds address, or None."""
        for block in self.live.values():
            if block.holds(address):
                return block
        return None

    def freed_block(self, address, size=1):
        """The block freed last that holds size bytes from address, or None."""
        for block in reversed(self.freed):
            if block.holds(address, size):
                return block
        return None

    def ended(self, address, size):
        """Whether an object of size bytes at address lies in freed memory
        that no live block has taken since."""
        if self.live_block(address) is not None:
            return False
        return self.freed_block(address, size) is not None

    def past_end(self, address):
        """Whether address is the end of a block, one past its last byte,
        where no object of it is: of a live block, if no live block holds
        address, or else of the block freed last that holds it or ends there."""
        if self.live_block(address) is not None:
            return False
        if any(block.end == address for block in self.live.values()):
            return True
        for block in reversed(self.freed):
            if block.holds(address):
                return False
            if block.end == address:
                return True
        return False

    def serial(self, address):
        """The serial number of the block whose memory holds address now: a
        live block's, or that of the block freed last there; None for an
        address outside every block."""
        block = self.live_block(address) or self.freed_block(address)
        return None if block is None else block.serial


def array_layout(block, address, element_size, alignment, read_word):
    """(first element's address, number of elements) of the array that
    operator new[] made as block, read as elements of element_size bytes,
    if address is one of its elements; else None.

    The elements end where the block ends. Before them, an array of a type
    with a destructor has a cookie, the number of elements, in the word just
    before the first element, the cookie taking max(8, alignment) bytes;
    read_word(address) reads that word."""
    if not block.array or block.size is None or element_size <= 0:
        return None
    for cookie in (max(8, alignment), 0):
        first = block.start + cookie
        if first > block.end or (block.end - first) % element_size != 0:
            continue
        count = (block.end - first) // element_size
        if not (first <= address < block.end and (address - first) % element_size == 0):
            continue
        if cookie == 0 or read_word(first - 8) == count:
            return first, count
    return None
