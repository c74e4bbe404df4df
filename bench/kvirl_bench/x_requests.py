"""The X requests a program sends, as its X server receives them: the server's RECORD extension
hands a recording client a copy of every request of the other clients, and of every reply the
server sends them. Each request is known by its opcode and counted with its length, so nothing
of the program itself is traced or slowed; the server does the copying, which is why its CPU is
never measured while a recording runs.

A recorded block may hold several requests of one client one after the other; each starts with
its major opcode, its minor opcode (an extension's own request), and its length in 4-byte
units, 0 there meaning BIG-REQUESTS' 4-byte length after it."""

import collections
import inspect
import struct
import threading

from kvirl_bench.watched import connect

# Opcodes 128 and up are extensions', their names asked of the server.
FIRST_EXTENSION_OPCODE = 128
# The requests of the extensions Qt's repaint uses, by minor opcode; any other extension's are
# shown by number.
EXTENSION_REQUEST_NAMES = {
    "MIT-SHM": {1: "Attach", 2: "Detach", 3: "PutImage", 4: "GetImage", 5: "CreatePixmap"},
}


def core_request_names():
    """The core protocol's request names by opcode, as python-xlib defines them."""
    from Xlib.protocol import request, rq

    names = {}
    for name, kind in inspect.getmembers(request, inspect.isclass):
        fields = getattr(getattr(kind, "_request", None), "fields", ())
        for field in fields:
            if isinstance(field, rq.Opcode):
                names[field.value] = name
    return names


def split_requests(data, big_endian):
    """(major, minor, bytes) of each request in a recorded block of one client's requests."""
    order = ">" if big_endian else "<"
    offset = 0
    while offset + 4 <= len(data):
        major, minor = data[offset], data[offset + 1]
        (units,) = struct.unpack_from(order + "H", data, offset + 2)
        if units == 0 and offset + 8 <= len(data):
            (units,) = struct.unpack_from(order + "I", data, offset + 4)
        size = max(units, 1) * 4
        yield major, minor, size
        offset += size


def count_replies(data, big_endian):
    """The replies in a recorded block from the server: each is 32 bytes and its length."""
    order = ">" if big_endian else "<"
    offset = count = 0
    while offset + 32 <= len(data):
        (extra,) = struct.unpack_from(order + "I", data, offset + 4)
        if data[offset] == 1:
            count += 1
        offset += 32 + (extra * 4 if data[offset] == 1 else 0)
    return count


class RequestRecorder:
    """Records, on `server`, the requests of every client but the connections listed by their
    resource-id bases in `ignored` (the bench's own), from start() to stop()."""

    def __init__(self, server, ignored=()):
        from Xlib.ext import record

        self.record = record
        self.control = connect(server)
        self.data = connect(server)
        if not self.control.has_extension("RECORD"):
            raise RuntimeError("the X server has no RECORD extension")
        self.ignored = {self.control.display.info.resource_id_base,
                        self.data.display.info.resource_id_base, *ignored}
        self.extensions = {}
        for name in self.control.list_extensions():
            opcode = self.control.query_extension(name).major_opcode
            if opcode:
                self.extensions[opcode] = name
        self.core_names = core_request_names()
        self.requests = collections.Counter()
        self.request_bytes = 0
        self.replies = 0
        self.context = self.control.record_create_context(
            0, [record.AllClients],
            [{"core_requests": (0, 127), "core_replies": (0, 127),
              "ext_requests": (128, 255, 0, 65535), "ext_replies": (128, 255, 0, 65535),
              "delivered_events": (0, 0), "device_events": (0, 0), "errors": (0, 0),
              "client_started": False, "client_died": False}])
        self.control.sync()
        self.thread = None

    def name(self, major, minor):
        if major < FIRST_EXTENSION_OPCODE:
            return self.core_names.get(major, f"core {major}")
        extension = self.extensions.get(major, f"extension {major}")
        minor_name = EXTENSION_REQUEST_NAMES.get(extension, {}).get(minor, minor)
        return f"{extension} {minor_name}"

    def take(self, reply):
        if reply.id_base in self.ignored:
            return
        if reply.category == self.record.FromClient:
            for major, minor, size in split_requests(reply.data, reply.client_swapped):
                self.requests[self.name(major, minor)] += 1
                self.request_bytes += size
        elif reply.category == self.record.FromServer:
            self.replies += count_replies(reply.data, reply.client_swapped)

    def start(self):
        self.thread = threading.Thread(
            target=self.data.record_enable_context, args=(self.context, self.take), daemon=True)
        self.thread.start()

    def stop(self):
        """Ends the recording; the counts are those from start() to now."""
        self.control.record_disable_context(self.context)
        self.control.sync()
        self.thread.join(timeout=10)
        self.control.record_free_context(self.context)
        self.control.close()
        return {"requests": sum(self.requests.values()), "request_bytes": self.request_bytes,
                "replies": self.replies, "by_name": dict(self.requests.most_common())}
