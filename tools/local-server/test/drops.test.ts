import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { type Body, type StartedServer, signIn, startServer, type UserClient } from "./client.ts";

// Rows dragged from one record onto another: the rules the client gets, and what a
// save makes of the rows a drop added.

let server: StartedServer;
let admin: UserClient;

before(async () => {
  server = await startServer();
  admin = await signIn(server);
});
after(async () => {
  await server.stop();
});

test("userConfig sends a transfer rule and a build rule", async () => {
  const { dropRules } = await admin.ok("api/userConfig");
  assert.deepEqual(dropRules.order.order_lines.order, { drop_transfer_key: "order_lines" });
  assert.equal(dropRules.item._id.order.drop_target_key, "order_lines");
  assert.equal(dropRules.item._id.order.drop_target_defaults.line_item, "$self");
});

test("a save turns dropped rows into ordinary rows, each with an id of its own", async () => {
  const { hits } = (await admin.ok("api/getLookup", { lookup: { lookup_entity: "order" } })).results;
  const { box_config: _, ...order } = await admin.ok("api/crudFetch", {
    document_id: hits[0]._id,
    entity: "order",
  });
  const kept: Body[] = order.order_lines;
  const moved = { _id: "line-from-elsewhere", line_description: "Moved", line_quantity: 2 };
  const dropped = [
    { ...moved, _tempId: "temp-1", temp: true },
    { ...moved, _tempId: "temp-2", temp: true },
    { line_description: "Built", line_quantity: 1, _tempId: "temp-3", temp: true },
  ];
  const { document } = await admin.ok("api/crudEdit", {
    document: { ...order, order_lines: [...dropped, ...kept] },
  });

  const lines: Body[] = document.order_lines;
  assert.equal(lines.length, kept.length + 3);
  assert.deepEqual(lines.slice(3), kept);
  for (const line of lines.slice(0, 3)) {
    assert.ok(!("temp" in line) && !("_tempId" in line), JSON.stringify(line));
    assert.equal(typeof line._id, "string");
  }
  // The moved row keeps its id once; the second copy and the built row get new ones.
  assert.equal(lines[0]._id, "line-from-elsewhere");
  assert.equal(new Set(lines.map((line) => line._id)).size, lines.length);
  assert.deepEqual(
    lines.slice(0, 3).map((line) => line.line_description),
    ["Moved", "Moved", "Built"],
  );

  const reloaded = await admin.ok("api/crudFetch", { document_id: order._id, entity: "order" });
  assert.deepEqual(reloaded.order_lines, lines);
});
