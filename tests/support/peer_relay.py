"""A small room relay for the transport tests, on 127.0.0.1.

One room. Each client speaks newline-delimited JSON over TCP:
  in:  {"op":"hello"} {"op":"join"} {"op":"leave"} {"op":"rpc","target":n,"key":k,"value":v}
  out: {"ev":"connect"} {"ev":"createSuccess"} {"ev":"joined","id":i} {"ev":"joinFail"}
       {"ev":"enter","id":i} {"ev":"exit","id":i} {"ev":"master","id":i} {"ev":"left"}
       {"ev":"rpc","from":i,"key":k,"value":v}
Ids are decimal integers from 1. The master is the earliest player still in the room. Targets:
0/5 all, 1 others, 2 master, 3/6 all kept for later joiners, 4 others kept for later joiners.
Prints "PORT <n>" once listening; ends when its standard input closes.
"""
import asyncio
import json
import sys

room = {}  # id -> writer, in join order
kept = []  # buffered messages, in send order
next_id = 1
master = None


def send(writer, event):
    writer.write((json.dumps(event) + "\n").encode())


def leave(pid):
    global master
    if pid not in room:
        return
    del room[pid]
    for w in room.values():
        send(w, {"ev": "exit", "id": pid})
    if not room:
        kept.clear()
        master = None
    elif master == pid:
        master = next(iter(room))
        for w in room.values():
            send(w, {"ev": "master", "id": master})


async def client(reader, writer):
    global next_id, master
    pid = None
    try:
        while True:
            line = await reader.readline()
            if not line:
                break
            try:
                msg = json.loads(line)
            except ValueError:
                continue
            op = msg.get("op")
            if op == "hello":
                send(writer, {"ev": "connect"})
            elif op == "join":
                if pid is not None:
                    send(writer, {"ev": "joinFail"})
                    continue
                pid = str(next_id)
                next_id += 1
                if not room:
                    send(writer, {"ev": "createSuccess"})
                    master = pid
                others = list(room)
                room[pid] = writer
                send(writer, {"ev": "joined", "id": pid})
                for o in others:
                    send(writer, {"ev": "enter", "id": o})
                    send(room[o], {"ev": "enter", "id": pid})
                send(writer, {"ev": "master", "id": master})
                for ev in kept:
                    if not (ev["target"] == 4 and ev["from"] == pid):
                        send(writer, {k: v for k, v in ev.items() if k != "target"})
            elif op == "leave":
                if pid is not None:
                    leave(pid)
                    pid = None
                send(writer, {"ev": "left"})
            elif op == "rpc" and pid is not None:
                target = msg.get("target")
                ev = {"ev": "rpc", "from": pid, "key": msg.get("key", ""), "value": msg.get("value", "")}
                if target in (0, 3, 5, 6):
                    to = list(room)
                elif target in (1, 4):
                    to = [p for p in room if p != pid]
                elif target == 2:
                    to = [master] if master else []
                else:
                    continue
                for p in to:
                    send(room[p], ev)
                if target in (3, 4, 6):
                    kept.append(dict(ev, target=target))
            await writer.drain()
    finally:
        if pid is not None:
            leave(pid)
        writer.close()


async def main():
    # Lines may be longer than the cap the room layer keeps, so its refusal can be tested.
    server = await asyncio.start_server(client, "127.0.0.1", 0, limit=4 * 1024 * 1024)
    port = server.sockets[0].getsockname()[1]
    print(f"PORT {port}", flush=True)
    loop = asyncio.get_running_loop()
    # Standard input closing (the test ended, in any way) ends the relay.
    await loop.run_in_executor(None, sys.stdin.read)
    server.close()


asyncio.run(main())
