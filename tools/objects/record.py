# Records the objects of a program's main, line by line, as it runs under gdb.
#
#   gdb -nx -batch -x record.py -ex "record-objects <out.json> <name>" <program>
#
# The program must be built by GCC with -O0 -g -fstack-reuse=none: without
# the last, GCC may give a local of a later scope the place of one whose
# scope has ended, and a pointer to the ended local would then look like a
# pointer to the new one. The recorder refuses a main compiled without it.
#
# Steps through main with "next", so that every call, the library's and the
# program's own, runs as one step. After each line it records every local
# variable of main that is in scope and already made, and every object that
# can be reached from them through pointers, references, members, the
# elements of a std::vector (read with libstdc++'s pretty-printers) and of
# an array made by new[], std::unique_ptr, std::shared_ptr and
# std::weak_ptr. A scope whose closing brace runs no code ends at that
# brace all the same: the step after its last line still shows its locals,
# and a step of its own, labelled with the brace, shows them gone.
#
# The program runs as it would alone. Breakpoints on every form of operator
# new and operator delete note each block made, with its size, and each
# block freed (office.heap), and let the free happen, so that a later new
# may hand the block back: a block made is a new block, and its objects get
# new ids. A pointer into a freed block, at any offset, to a local whose
# scope has ended, or held by a shared_ptr whose object has ended, is marked
# dangling; a weak_ptr whose object has ended is marked expired. A pointer
# that still holds its old address once that memory has been reused, by a
# later new or by the same local made again, stays dangling until the
# program writes it again, which a hardware watchpoint on it reports. A
# pointer or an iterator at the end of a block, of a vector's elements or of
# an array points at no object and is not followed. It writes
#
#   {"example": name, "steps": [{"line", "source", "locals", "objects"}]}
#
# where a value is a number or a text, {"pointer": id}, {"pointer": null},
# {"pointer": id, "dangling": true}, {"pointer": id, "expired": true} for a
# weak_ptr whose object has ended, {"past_end": true} for a pointer past
# the end, {"object": id} for an object held by value, or a list for a
# container. An array made by new[] is an object whose fields, [0], [1] and
# so on, are its elements.

import json
import os
import re
import sys

import gdb

# The recorder's helpers that need no gdb are in the project's package,
# tools/office; no byte-code is written beside them.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir))
from office.heap import Heap, array_layout  # noqa: E402 (needs the path above)

# The registers that hold a call's first two arguments, and its result, by
# architecture.
ARGUMENT_REGISTERS = {"i386:x86-64": ("rdi", "rsi"), "aarch64": ("x0", "x1")}
RESULT_REGISTER = {"i386:x86-64": "rax", "aarch64": "x0"}

# Every form of operator new, each with its size as its first argument; the
# second element says whether it makes an array.
NEWS = [
    ("operator new(unsigned long)", False),
    ("operator new[](unsigned long)", True),
    ("operator new(unsigned long, std::nothrow_t const&)", False),
    ("operator new[](unsigned long, std::nothrow_t const&)", True),
    ("operator new(unsigned long, std::align_val_t)", False),
    ("operator new[](unsigned long, std::align_val_t)", True),
    ("operator new(unsigned long, std::align_val_t, std::nothrow_t const&)", False),
    ("operator new[](unsigned long, std::align_val_t, std::nothrow_t const&)", True),
]

# Every form of operator delete, each with the block as its first argument;
# the second element says whether its second argument is the block's size.
DELETES = [
    ("operator delete(void*)", False),
    ("operator delete(void*, unsigned long)", True),
    ("operator delete[](void*)", False),
    ("operator delete[](void*, unsigned long)", True),
    ("operator delete(void*, std::align_val_t)", False),
    ("operator delete(void*, unsigned long, std::align_val_t)", True),
    ("operator delete[](void*, std::align_val_t)", False),
    ("operator delete[](void*, unsigned long, std::align_val_t)", True),
    ("operator delete(void*, std::nothrow_t const&)", False),
    ("operator delete[](void*, std::nothrow_t const&)", False),
    ("operator delete(void*, std::align_val_t, std::nothrow_t const&)", False),
    ("operator delete[](void*, std::align_val_t, std::nothrow_t const&)", False),
]

# A main that runs longer than this many lines is taken to loop for ever.
MAX_STEPS = 5000

# A container of more elements than this is taken for bytes that are no
# container (memory read as an object that has ended), which the recorder
# stops at rather than read without end.
MAX_ELEMENTS = 100000

# The hardware watchpoints that the processor has (x86-64 and most aarch64
# have four): at most this many stale pointers are watched at a time.
MAX_WATCHES = 4

# The standard's smart pointers: their pretty-printers give the stored
# pointer as their one child.
SMART_POINTERS = ("std::unique_ptr<", "std::shared_ptr<", "std::weak_ptr<")

# A pointer's bytes, on the 64-bit machines the recorder reads.
POINTER_SIZE = 8


def read_word(address):
    """The pointer-sized word at address, or None where it cannot be read."""
    try:
        data = bytes(gdb.selected_inferior().read_memory(address, POINTER_SIZE))
    except gdb.MemoryError:
        return None
    return int.from_bytes(data, sys.byteorder)


class NewBreakpoint(gdb.Breakpoint):
    """At a call of operator new: notes the size asked for, and catches the
    block it returns."""

    def __init__(self, location, array, recorder):
        super().__init__(location, internal=True)
        self.array = array
        self.recorder = recorder

    def stop(self):
        frame = gdb.newest_frame()
        size = int(frame.read_register(self.recorder.registers[0]))
        NewReturn(frame, size, self.array, self.recorder)
        return False


class NewReturn(gdb.FinishBreakpoint):
    """Where a call of operator new returns: notes the block it made."""

    def __init__(self, frame, size, array, recorder):
        super().__init__(frame, internal=True)
        self.size = size
        self.array = array
        self.recorder = recorder

    def stop(self):
        address = int(gdb.newest_frame().read_register(self.recorder.result_register))
        self.recorder.on_new(address, self.size, self.array)
        return False

    def out_of_scope(self):
        pass  # the new threw: it made no block


class DeleteBreakpoint(gdb.Breakpoint):
    """At a call of operator delete: notes the block freed, and lets the
    program free it."""

    def __init__(self, location, sized, recorder):
        super().__init__(location, internal=True)
        self.sized = sized
        self.recorder = recorder

    def stop(self):
        frame = gdb.newest_frame()
        registers = self.recorder.registers
        address = int(frame.read_register(registers[0]))
        if address != 0:
            size = int(frame.read_register(registers[1])) if self.sized else None
            self.recorder.heap.free(address, size)
        return False


class SlotWatch(gdb.Breakpoint):
    """A hardware watchpoint on a pointer's bytes, which notes any write to
    them, the same address written again among them: the watched value is
    the bytes plus a counter that changes at each write, so that gdb, which
    reports only a change of value, reports every write."""

    def __init__(self, slot):
        self.counter = "office_watch_%x" % slot
        gdb.set_convenience_variable(self.counter, 0)
        super().__init__("*(unsigned long *) %d + $%s" % (slot, self.counter),
                         gdb.BP_WATCHPOINT, gdb.WP_WRITE, internal=True)
        self.writes = 0
        gdb.set_convenience_variable(self.counter, 1)
        self.written = False

    def stop(self):
        self.written = True
        self.writes += 1
        gdb.set_convenience_variable(self.counter, self.writes + 1)
        return False


class Stale:
    """A pointer to an object that has ended, whose memory another object
    may take, or has taken: it still points at the object that ended, until
    the program writes it again. It is watched while that memory holds an
    object, since only then may a write of the same address make it live."""

    def __init__(self, slot, value, object_id):
        self.slot = slot
        self.value = value
        self.object_id = object_id
        self.watch = None
        self.was_written = False

    def written(self):
        return self.was_written or (self.watch is not None and self.watch.written)

    def unwatch(self):
        if self.watch is not None:
            self.was_written = self.written()
            if self.watch.is_valid():
                self.watch.delete()
            self.watch = None


def type_name(gdb_type):
    return str(gdb_type.strip_typedefs().unqualified())


def is_char(gdb_type):
    return gdb_type.strip_typedefs().unqualified().code == gdb.TYPE_CODE_INT and \
        gdb_type.strip_typedefs().sizeof == 1 and \
        str(gdb_type.strip_typedefs().unqualified()) in ("char", "signed char", "unsigned char")


def stack_range(pid):
    """The lowest and highest address of the program's stack."""
    with open("/proc/%d/maps" % pid) as maps:
        for line in maps:
            if line.rstrip().endswith("[stack]"):
                low, high = line.split()[0].split("-")
                return int(low, 16), int(high, 16)
    return 0, 0


def scope_chain(block):
    """The blocks of main from block outwards, main's own block last."""
    chain = []
    while block is not None:
        chain.append(block)
        if block.function is not None:
            break
        block = block.superblock
    return chain


def brace_pairs(source_lines, first_line):
    """((open line, column), (close line, column)) of each pair of braces
    from first_line on, outside comments and literals."""
    pairs, opened, in_comment = [], [], False
    for number in range(first_line, len(source_lines) + 1):
        text = source_lines[number - 1]
        index = 0
        while index < len(text):
            if in_comment:
                end = text.find("*/", index)
                if end < 0:
                    break
                in_comment, index = False, end + 2
                continue
            if text.startswith("//", index):
                break
            if text.startswith("/*", index):
                in_comment, index = True, index + 2
                continue
            char = text[index]
            if char in "\"'":
                index += 1
                while index < len(text) and text[index] != char:
                    index += 2 if text[index] == "\\" else 1
            elif char == "{":
                opened.append((number, index))
            elif char == "}" and opened:
                pairs.append((opened.pop(), (number, index)))
            index += 1
    return pairs


class Step:
    """The values and objects of main at one line."""

    def __init__(self, recorder, live_ranges, starts):
        self.recorder = recorder
        self.live_ranges = live_ranges
        self.objects = {}  # id -> object, in the order they were reached
        self.pending = []  # (value, fields) of the objects whose fields are not read yet
        self.slots = {}  # a pointer's address -> (its value, the id, the pointee's type)
        self.forget = set()  # stale pointers written since
        # Where arrays end, as read in this step: (first, last address where
        # no element is, whether an object may begin there all the same),
        # and the (address, type) of each local and member, which a pointer
        # may point at though an array ends where it begins. No object
        # begins in a vector's spare capacity.
        self.ends = []
        self.starts = set(starts)
        self.choices = []  # (address, type, past the end?) of each pointer read

    def in_main_frame(self, address):
        """Whether an address is on the stack, below the top of main's frame:
        there, not above it, where main's arguments are."""
        return self.recorder.stack[0] <= address < self.recorder.frame_top

    def ended(self, address, size):
        recorder = self.recorder
        if address in recorder.ended or recorder.heap.ended(address, size):
            return True
        # An address in main's stack frame that no local of main now covers
        # belongs to a local whose scope has ended.
        if self.in_main_frame(address):
            return not any(start <= address and address + size <= end
                           for start, end in self.live_ranges)
        return False

    def is_past_end(self, address, name, ends, starts):
        if self.recorder.heap.past_end(address):
            return True
        return any(low <= address <= high and not (shared and (address, name) in starts)
                   for low, high, shared in ends)

    def note_slot(self, slot, address, object_id, name):
        if slot is not None:
            self.slots[slot] = (address, object_id, name)

    def pointer(self, address, target_type, slot=None):
        recorder = self.recorder
        target_type = target_type.strip_typedefs()
        name = type_name(target_type)
        stale = recorder.stale.get(slot) if slot is not None else None
        if stale is not None:
            if stale.value == address and not stale.written():
                self.note_slot(slot, address, stale.object_id, name)
                return {"pointer": stale.object_id, "dangling": True}
            self.forget.add(slot)
        if address == 0:
            return {"pointer": None}
        past_end = self.is_past_end(address, name, recorder.known_ends, recorder.known_starts)
        self.choices.append((address, name, past_end))
        if past_end:
            return {"past_end": True}
        size = max(target_type.sizeof, 1)
        if self.ended(address, size):
            # The id it had when it was read live, if it holds the same
            # address: the type it was read as then may be a derived one.
            before = recorder.slots.get(slot)
            object_id = before[1] if before is not None and before[0] == address else \
                recorder.id_of(address, name)
            self.note_slot(slot, address, object_id, name)
            return {"pointer": object_id, "dangling": True}
        block = recorder.heap.live_block(address)
        if block is not None and block.array:
            layout = array_layout(block, address, size, target_type.alignof, read_word)
            if layout is not None:
                object_id = self.visit_array(layout[0], layout[1], target_type, address)
                self.note_slot(slot, address, object_id, name)
                return {"pointer": object_id}
        target = gdb.Value(address).cast(target_type.pointer()).dereference()
        try:
            if target_type.code == gdb.TYPE_CODE_STRUCT:
                dynamic = target.dynamic_type
                if dynamic.strip_typedefs() != target_type:
                    target = target.cast(dynamic)
            gdb.selected_inferior().read_memory(address, size)
        except gdb.error:
            # Memory that cannot be read holds no object.
            object_id = recorder.id_of(address, name)
            self.note_slot(slot, address, object_id, name)
            return {"pointer": object_id, "dangling": True}
        object_id = self.visit(target)
        self.note_slot(slot, address, object_id, name)
        return {"pointer": object_id}

    def visit_array(self, first, count, element_type, address):
        """The id of the element at address of the array made by new[] whose
        count elements start at first; the array is recorded as an object
        whose fields are its elements."""
        name = "%s[%d]" % (type_name(element_type), count)
        array_id = self.recorder.id_of(first, name, live=True)
        if array_id not in self.objects:
            entry = {"id": array_id, "type": name, "fields": {}}
            self.objects[array_id] = entry
            for index in range(count):
                element = gdb.Value(first + index * element_type.sizeof).cast(
                    element_type.pointer()).dereference()
                entry["fields"]["[%d]" % index] = {"object": self.visit(element)}
        return self.recorder.id_of(address, type_name(element_type), live=True)

    def smart_pointer(self, value, name):
        printer = gdb.default_visualizer(value)
        stored = [child for _, child in printer.children()][0]
        if not name.startswith("std::unique_ptr<"):
            counts = value["_M_refcount"]["_M_pi"]
            if int(counts) != 0 and int(counts["_M_use_count"]) == 0:
                # The last owner has gone, so the object has ended, even
                # where its memory (made by make_shared) is still held.
                self.recorder.ended.add(int(stored))
                if name.startswith("std::weak_ptr<"):
                    # A weak_ptr knows that its object has ended: lock()
                    # gives null. It has expired, which is safe, not dangling.
                    target_type = stored.type.target().strip_typedefs()
                    return {"pointer": self.recorder.id_of(int(stored), type_name(target_type)),
                            "expired": True}
        return self.pointer(int(stored), stored.type.target())

    def note_vector(self, value):
        """Notes where a vector's elements end: from there to the end of its
        buffer no element is."""
        try:
            impl = value["_M_impl"]
            finish, storage_end = int(impl["_M_finish"]), int(impl["_M_end_of_storage"])
        except (gdb.error, TypeError):
            return  # std::vector<bool>, which holds bits
        if finish != 0:
            self.ends.append((finish, storage_end, False))

    def value(self, value, slot=None):
        gdb_type = value.type
        if slot is None and value.address is not None and \
                gdb_type.code not in (gdb.TYPE_CODE_REF, gdb.TYPE_CODE_RVALUE_REF):
            slot = int(value.address)
        if gdb_type.code in (gdb.TYPE_CODE_REF, gdb.TYPE_CODE_RVALUE_REF):
            target = value.referenced_value()
            return self.pointer(int(target.address), target.type, slot)
        gdb_type = gdb_type.strip_typedefs()
        code = gdb_type.code
        if code == gdb.TYPE_CODE_PTR:
            target_type = gdb_type.target()
            if is_char(target_type):
                if int(value) == 0:
                    return {"pointer": None}
                try:
                    return value.string()
                except gdb.error:
                    return {"pointer": None}
            return self.pointer(int(value), target_type, slot)
        if code == gdb.TYPE_CODE_BOOL:
            return bool(value)
        if code in (gdb.TYPE_CODE_INT, gdb.TYPE_CODE_ENUM, gdb.TYPE_CODE_CHAR):
            if is_char(gdb_type):
                return chr(int(value) & 0xFF)
            return int(value)
        if code == gdb.TYPE_CODE_FLT:
            return float(value)
        if code == gdb.TYPE_CODE_ARRAY:
            if value.address is not None:
                end = int(value.address) + gdb_type.sizeof
                self.ends.append((end, end, True))
            if is_char(gdb_type.target()):
                data = bytes(gdb.selected_inferior().read_memory(value.address, gdb_type.sizeof))
                return data.split(b"\0", 1)[0].decode("utf-8", "replace")
            low, high = gdb_type.range()
            return [self.value(value[i]) for i in range(low, high + 1)]
        if code in (gdb.TYPE_CODE_STRUCT, gdb.TYPE_CODE_UNION):
            name = type_name(gdb_type)
            if name.startswith(SMART_POINTERS):
                return self.smart_pointer(value, name)
            if name.startswith("__gnu_cxx::__normal_iterator<"):
                return self.value(value["_M_current"])  # a vector's or a string's iterator
            if name.startswith("std::__cxx11::basic_string<char") or \
                    name.startswith("std::basic_string<char"):
                length = int(value["_M_string_length"])
                return value["_M_dataplus"]["_M_p"].string(length=length)
            if name.startswith("std::"):
                printer = gdb.default_visualizer(value)
                if printer is None and name.startswith("std::vector<"):
                    raise gdb.GdbError("record-objects: libstdc++'s pretty-printers are not "
                                       "loaded, so a std::vector cannot be read")
                if name.startswith("std::vector<"):
                    self.note_vector(value)
                if printer is not None and hasattr(printer, "children"):
                    items = []
                    for _, child in printer.children():
                        if len(items) == MAX_ELEMENTS:
                            raise gdb.GdbError("record-objects: a %s of more than %d elements, "
                                               "at 0x%x, cannot be read" % (
                                                   name, MAX_ELEMENTS, int(value.address or 0)))
                        items.append(self.value(child))
                    return items
            return {"object": self.visit(value)}
        return str(value)

    def visit(self, value):
        """The id of the object value, recorded with its fields once."""
        address = int(value.address)
        name = type_name(value.type)
        object_id = self.recorder.id_of(address, name, live=True)
        if object_id not in self.objects:
            entry = {"id": object_id, "type": name, "fields": {}}
            self.objects[object_id] = entry
            self.pending.append((value, entry["fields"]))
        return object_id

    def reach_all(self):
        """Reads the fields of each object reached, nearest to main first, so
        that the objects that main's locals lead to come first."""
        while self.pending:
            value, fields = self.pending.pop(0)
            self.fields(value, fields)

    def fields(self, value, into):
        if value.type.strip_typedefs().code not in (gdb.TYPE_CODE_STRUCT, gdb.TYPE_CODE_UNION):
            into["value"] = self.value(value)  # what a pointer to a number points at
            return
        address = int(value.address) if value.address is not None else None
        for field in value.type.strip_typedefs().fields():
            if field.artificial or not hasattr(field, "bitpos"):
                continue  # the pointer to the virtual table, a static member
            if field.is_base_class:
                self.fields(value.cast(field.type), into)
            elif field.name:
                slot = None
                if address is not None:
                    slot = address + field.bitpos // 8
                    self.starts.add((slot, type_name(field.type)))
                into[field.name] = self.value(value[field], slot)


class Recorder:
    def __init__(self, name):
        self.name = name
        self.heap = Heap()
        self.ended = set()  # addresses of shared objects ended, their memory still held
        self.ids = {}  # (address, type, serial of the block there) -> id
        self.retired = set()  # the keys of stack objects that have ended
        self.count = 0
        self.steps = []
        self.exited = False
        self.stack = (0, 0)
        self.frame_top = 0
        self.registers = None
        self.result_register = None
        self.slots = {}  # each pointer read in the last step: address -> (value, id, type)
        self.stale = {}  # a pointer's address -> Stale
        self.known_ends = []  # the ends of arrays as the last step read them
        self.known_starts = set()

    def id_of(self, address, name, live=False, serial=None):
        """The id of the object of this type at this address, in the block
        there (or the block of that serial number). A live object where one
        on the stack has ended is another object, with a new id; so is one in
        a block made where another was freed."""
        key = (address, name, self.heap.serial(address) if serial is None else serial)
        if key not in self.ids or (live and key in self.retired):
            self.retired.discard(key)
            self.count += 1
            self.ids[key] = "o%d" % self.count
        return self.ids[key]

    def retire_ended_locals(self, seen):
        """Stack addresses are reused by later locals: the id of a stack
        object that is no longer there is not given to the next one."""
        low, high = self.stack
        for key, object_id in self.ids.items():
            if low <= key[0] < high and object_id not in seen:
                self.retired.add(key)

    def on_exit(self, _event):
        self.exited = True

    def on_new(self, address, size, array):
        """A block made: objects ended in its memory are gone, and each
        pointer read last step that points into it now is stale, since the
        block was free until now."""
        if address == 0:
            return
        block, made = self.heap.allocate(address, size, array)
        if not made:
            return
        self.ended = {ended for ended in self.ended if not block.holds(ended)}
        for slot, (value, object_id, name) in self.slots.items():
            # A pointer in the new block, or in freed memory, is no pointer now.
            if slot in self.stale or block.holds(slot, POINTER_SIZE) or \
                    self.heap.ended(slot, POINTER_SIZE):
                continue
            now = read_word(slot)
            if now is None or now == 0 or not block.holds(now):
                continue
            if now != value:
                before = self.heap.freed_block(now)
                object_id = self.id_of(now, name, serial=before.serial if before else -1)
            self.watch(self.make_stale(slot, now, object_id))
        # A pointer already stale whose address the new block takes is
        # watched from now on.
        for stale in self.stale.values():
            if block.holds(stale.value):
                self.watch(stale)

    def make_stale(self, slot, value, object_id):
        stale = Stale(slot, value, object_id)
        self.stale[slot] = stale
        return stale

    def watch(self, stale):
        """Watches a stale pointer, if one of the processor's watchpoints is
        free, and the pointer is aligned to its size (else it would take two,
        and gdb would fail to place them all)."""
        if stale.watch is not None or stale.slot % POINTER_SIZE != 0 or \
                sum(1 for each in self.stale.values() if each.watch is not None) >= MAX_WATCHES:
            return
        try:
            watch = SlotWatch(stale.slot)
        except (gdb.error, RuntimeError):
            return
        if watch.type != gdb.BP_HARDWARE_WATCHPOINT:
            watch.delete()  # gdb would single-step the program
            return
        stale.watch = watch

    def forget_stale(self, slot):
        stale = self.stale.pop(slot, None)
        if stale is not None:
            stale.unwatch()

    def read_step(self, local_values, live_ranges, starts):
        step = Step(self, live_ranges, starts)
        locals_json = {}
        for _, name, value in local_values:
            locals_json[name] = step.value(value)
        step.reach_all()
        return step, locals_json

    def locals_of(self, frame, block, line):
        """(declaration line, name, value) of each local of main in scope at
        block and made by line, and the addresses they cover."""
        local_values, live_ranges, starts = [], [], set()
        names = set()
        for scope in scope_chain(block):
            for symbol in scope:
                if not (symbol.is_variable or symbol.is_argument) or symbol.name in names:
                    continue
                # A local is made once the line that declares it has run;
                # before that its bytes are not yet a value.
                if symbol.line > line and not symbol.is_argument:
                    continue
                names.add(symbol.name)
                value = symbol.value(frame)
                local_values.append((symbol.line, symbol.name, value))
                if value.address is not None:
                    start = int(value.address)
                    live_ranges.append((start, start + value.type.sizeof))
                    starts.add((start, type_name(value.type)))
        local_values.sort(key=lambda item: item[0])
        return local_values, live_ranges, starts

    def record(self, frame, block, line, source):
        """Records the step after line: main's locals in scope at block, or
        none once main has returned (frame None)."""
        local_values, live_ranges, starts, scope_ranges = [], [], set(), []
        if frame is not None:
            local_values, live_ranges, starts = self.locals_of(frame, block, line)
            # Where the locals in scope where main goes on are, made or not.
            for scope in scope_chain(gdb.selected_frame().block()):
                for symbol in scope:
                    if symbol.is_variable:
                        value = symbol.value(frame)
                        if value.address is not None:
                            start = int(value.address)
                            scope_ranges.append((start, start + value.type.sizeof))
        # A shared object is seen to have ended only when a shared_ptr or
        # weak_ptr to it is read, and where an array ends only when it is
        # read, either of which may come after a pointer to it was taken for
        # live, or for an object: then the step is read again, with the ids
        # as they were, now that these are known.
        for attempt in range(3):
            saved = dict(self.ids), set(self.retired), self.count
            ended = len(self.ended)
            step, locals_json = self.read_step(local_values, live_ranges, starts)
            changed = len(self.ended) != ended or any(
                step.is_past_end(address, name, step.ends, step.starts) != past_end
                for address, name, past_end in step.choices)
            self.known_ends, self.known_starts = step.ends, step.starts
            if not changed or attempt == 2:
                break
            self.ids, self.retired, self.count = dict(saved[0]), set(saved[1]), saved[2]
        self.retire_ended_locals(set(step.objects))
        for slot in step.forget:
            self.forget_stale(slot)
        # A pointer to a local whose scope has ended is stale: the local may
        # be made again in the same place, by a loop, and the pointer must
        # not then pass for a pointer to it.
        for slot, (address, object_id, _) in step.slots.items():
            if slot not in self.stale and step.in_main_frame(address) and \
                    step.ended(address, 1) and address not in self.ended:
                self.make_stale(slot, address, object_id)
        for slot, stale in list(self.stale.items()):
            if self.heap.ended(slot, POINTER_SIZE) or \
                    (step.in_main_frame(slot) and step.ended(slot, POINTER_SIZE)):
                self.forget_stale(slot)  # the pointer itself has ended
            elif self.heap.live_block(stale.value) is not None or any(
                    start <= stale.value < end for start, end in scope_ranges):
                # Its memory holds an object, or a local in scope, not yet
                # made, will take it before the next step.
                self.watch(stale)
            else:
                stale.unwatch()
        self.slots = step.slots
        self.steps.append({"line": line, "source": source, "locals": locals_json,
                           "objects": list(step.objects.values())})

    def check_build(self):
        """Refuses a main that GCC compiled without -fstack-reuse=none."""
        info = gdb.execute("info source", to_string=True)
        producer = re.search(r"^Producer is (.*?)\.?$", info, re.MULTILINE)
        flags = [] if producer is None else \
            [word for word in producer.group(1).split() if word.startswith("-fstack-reuse=")]
        if not flags or flags[-1] != "-fstack-reuse=none":
            raise gdb.GdbError(
                "record-objects: main was not compiled with -fstack-reuse=none, so GCC may "
                "give a local of a later scope the place of one whose scope has ended, and a "
                "pointer to the ended one would look like a pointer to the new one: build the "
                "program with GCC's -O0 -g -fstack-reuse=none")

    def run(self, output):
        gdb.execute("set pagination off")
        gdb.execute("set confirm off")
        gdb.events.exited.connect(self.on_exit)
        gdb.execute("break main", to_string=True)
        # The program's own output is not part of the recording.
        gdb.execute("run > /dev/null", to_string=True)
        self.check_build()
        architecture = gdb.selected_frame().architecture().name()
        self.registers = ARGUMENT_REGISTERS.get(architecture)
        self.result_register = RESULT_REGISTER.get(architecture)
        if self.registers is None:
            raise gdb.GdbError("record-objects: unknown architecture " + architecture)
        for location, array in NEWS:
            try:
                NewBreakpoint(location, array, self)
            except (gdb.error, RuntimeError):
                pass  # a form that this program's library does not have
        for location, sized in DELETES:
            try:
                DeleteBreakpoint(location, sized, self)
            except (gdb.error, RuntimeError):
                pass
        self.stack = stack_range(gdb.selected_inferior().pid)
        main_frame = gdb.selected_frame()
        # The caller's stack pointer is the top of main's frame.
        gdb.execute("set backtrace past-main on")
        caller = gdb.selected_frame().older()
        self.frame_top = int(caller.read_register("sp")) if caller is not None else self.stack[1]
        gdb.execute("set backtrace past-main off")
        main_frame = gdb.selected_frame()
        symtab = main_frame.find_sal().symtab
        with open(symtab.fullname(), encoding="utf-8") as source_file:
            source_lines = source_file.read().split("\n")
        self.braces = brace_pairs(source_lines, main_frame.function().line)
        self.linetable = symtab.linetable()
        while True:
            frame = gdb.selected_frame()
            line = frame.find_sal().line
            before = scope_chain(frame.block())
            if not self.step_line(main_frame):
                self.record(None, None, line, source_lines[line - 1].strip())
                break
            after = scope_chain(gdb.selected_frame().block())
            ends = self.scope_ends(before, after, line, source_lines)
            if ends:
                # The last line of each scope that ended, and each closing
                # brace, which ran no code, in a step of its own.
                self.record(main_frame, before[0], line, source_lines[line - 1].strip())
                for brace, outer in ends:
                    self.record(main_frame, outer, brace, source_lines[brace - 1].strip())
            else:
                self.record(main_frame, after[0], line, source_lines[line - 1].strip())
            if len(self.steps) >= MAX_STEPS:
                raise gdb.GdbError("record-objects: main ran %d lines without returning"
                                   % MAX_STEPS)
        with open(output, "w", encoding="utf-8") as out:
            json.dump({"example": self.name, "steps": self.steps}, out, indent=1)
            out.write("\n")
        if not self.exited:
            gdb.execute("kill", to_string=True)

    def scope_ends(self, before, after, line, source_lines):
        """(line of its closing brace, the block around it) of each scope
        that the step from line left, innermost first, if each closing brace
        ran no code, so that gdb never stopped there; else nothing."""
        kept = {(block.start, block.end) for block in after}
        exited = [block for block in before if (block.start, block.end) not in kept]
        text = source_lines[line - 1].strip()
        if not exited or text.startswith("}") or text.endswith("}"):
            return []
        ends, inner = [], None
        for block in exited:
            declared = [symbol.line for symbol in block if symbol.is_variable]
            if not declared:
                continue  # nothing ends with it
            low, high = min(declared + [line]), max(declared + [line])
            around = [(opened, closed) for opened, closed in self.braces
                      if opened[0] <= low and closed[0] >= high and
                      (inner is None or (opened < inner[0] and closed > inner[1]))]
            if not around:
                return []
            inner = max(around)
            brace = inner[1][0]
            if self.linetable.has_line(brace):
                return []
            ends.append((brace, before[before.index(block) + 1]))
        return ends

    def step_line(self, main_frame):
        """Runs main's current line to the start of the next; False once main
        has returned."""
        gdb.execute("next", to_string=True)
        while True:
            if self.exited:
                return False
            frame = gdb.newest_frame()
            if frame == main_frame:
                if frame.pc() == frame.find_sal().pc:
                    return True
                gdb.execute("next", to_string=True)  # the rest of the line
                continue
            caller = frame
            while caller is not None and caller != main_frame:
                caller = caller.older()
            if caller is None:
                return False
            gdb.execute("finish", to_string=True)  # back into main


class RecordObjects(gdb.Command):
    """record-objects OUTPUT NAME: record the objects of main, line by line,
    to the file OUTPUT, as the example NAME."""

    def __init__(self):
        super().__init__("record-objects", gdb.COMMAND_USER)

    def invoke(self, argument, from_tty):
        arguments = gdb.string_to_argv(argument)
        if len(arguments) != 2:
            raise gdb.GdbError("usage: record-objects OUTPUT NAME")
        Recorder(arguments[1]).run(os.path.abspath(arguments[0]))


RecordObjects()
