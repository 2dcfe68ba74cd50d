import { parseSnapshotId } from "../documents/snapshots.ts";
import type { Caller } from "../http/api.ts";
import { conflict } from "../http/errors.ts";
import { optionalObject, optionalString, requireId, requireObject } from "../http/fields.ts";
import { pushCountersAfterSave } from "../lists/counterPushes.ts";
import type { Services } from "../services.ts";

export function registerDocumentRoutes({
  api,
  db,
  documents,
  access,
  snapshots,
  locks,
  live,
  lists,
  catalog,
}: Services): void {
  const visible = access.visible.bind(access);
  const checkEditable = access.checkEditable.bind(access);
  const author = (caller: Caller) => caller.user;

  api.signedIn("crudFetch", (body, caller) =>
    documents.withBoxConfig(visible(caller, requireId(body, "document_id"), requireId(body, "entity"))),
  );

  api.signedIn("crudEdit", (body, caller) => {
    const incoming = requireObject(body, "document");
    const saved = db.transaction(() => {
      const stored = visible(caller, requireId(incoming, "_id"));
      checkEditable(caller, stored.entity);
      const holder = locks.holder(stored.id);
      if (holder && holder.user_id !== caller.user.id) throw conflict(`Locked by ${holder.user_full_name}`);
      const result = documents.save(stored, incoming, author(caller));
      // A new record with a parent joins the front of the parent's list.
      const listing = result.firstSave
        ? documents.listInParent({ ...stored, record: result.record }, author(caller))
        : undefined;
      return { stored, result, listing };
    })();
    const { stored, result, listing } = saved;
    live.documentSaved(
      stored.entity,
      documents.rowFor(stored.entity, result.record),
      result.patch,
      stored.id,
      {
        firstSave: result.firstSave,
        editorSession: caller.tokenHash,
      },
    );
    if (listing) {
      const { parent, listKey, row, saved: parentSaved } = listing;
      live.listedInParent(parent.entity, documents.rowFor(parent.entity, parentSaved.record), {
        documentId: parent.id,
        listKey,
        row,
        patch: parentSaved.patch,
      });
    }
    pushCountersAfterSave(live, lists, catalog, result.patch);
    return { document: documents.withBoxConfig({ ...stored, temp: false, record: result.record }) };
  });

  api.signedIn("crudFetchId", (body, caller) => {
    const entity = requireId(body, "entity");
    checkEditable(caller, entity);
    const fields = optionalObject(body, "document");
    const created = db.transaction(() => documents.create(entity, fields, author(caller), { temp: true }))();
    return { document_id: created.id };
  });

  api.signedIn("selectedDocument", (body, caller) => ({
    doc: visible(caller, requireId(body, "document_id"), optionalString(body, "document_model")).record,
  }));

  api.signedIn("toggleLock", (body, caller) => {
    const document = visible(caller, requireId(body, "document_id"));
    checkEditable(caller, document.entity);
    const locked = db.transaction(() =>
      locks.toggle(document.id, { userId: caller.user.id, sessionHash: caller.tokenHash }),
    )();
    if (locked) live.lockTaken(caller.user.id);
    live.locksChanged();
    return {};
  });

  api.signedIn("closeLock", (body, caller) => {
    if (locks.release(requireId(body, "document_id"), caller.user.id)) live.locksChanged();
    return {};
  });

  // A stored version by its id, or the record as it is now (the live view).
  api.signedIn("snapshotFetch", (body, caller) => {
    const id = optionalString(body, "snapshot_id");
    if (id !== undefined) {
      const { documentId, revision } = parseSnapshotId(id);
      return snapshots.stored(visible(caller, documentId), revision);
    }
    return snapshots.live(visible(caller, requireId(body, "document_id"), requireId(body, "entity")));
  });
}
