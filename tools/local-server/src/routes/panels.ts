import { isObject, type JsonObject } from "../catalog.ts";
import { RecordFlags } from "../flags/recordFlags.ts";
import { RecordGraph } from "../graph/recordGraph.ts";
import { badRequest, conflict, notFound } from "../http/errors.ts";
import { optionalString, optionText, requireId, requireObject, requireString } from "../http/fields.ts";
import { pushCountersAfterSave } from "../lists/counterPushes.ts";
import { NoteStore } from "../notes/noteStore.ts";
import { ReminderStore } from "../reminders/reminderStore.ts";
import { rightsFor } from "../rights.ts";
import type { Services } from "../services.ts";
import { sharesOf } from "../sharing/shareList.ts";
import { StaffDirectory } from "../staff/staffDirectory.ts";

// The longest message that goes with a share, in characters.
const shareMessageLimit = 2_000;
// More recipients than any team has: one request cannot fan out without bound.
const maxRecipients = 50;

/** A page number (from 0) of a paged panel list. */
function pageOf(body: JsonObject): number {
  const page = body.page ?? 0;
  if (typeof page !== "number" || !Number.isInteger(page) || page < 0 || page > 1_000_000) {
    throw badRequest('"page" must be a whole number from 0');
  }
  return page;
}

/**
 * The side panels of a record box: notes, tasks, snapshots, sharing, flags and the graph.
 * Each needs a caller who may see the record; what changes the record needs one who may
 * edit it.
 */
export function registerPanelRoutes({
  api,
  db,
  catalog,
  documents,
  access,
  snapshots,
  lists,
  live,
}: Services): void {
  const notes = new NoteStore(db);
  const staff = new StaffDirectory(db);
  const reminders = new ReminderStore(db, staff);
  const flags = new RecordFlags(db);
  const graph = new RecordGraph(db, catalog, documents);

  api.signedIn("dialogueFetch", (body, caller) => {
    const document = access.visible(caller, requireId(body, "document_id"));
    return notes.page(document.id, pageOf(body));
  });

  api.signedIn("dialogueFetchLast", (body, caller) => ({
    dialogue_doc: notes.last(access.visible(caller, requireId(body, "document_id")).id),
  }));

  // Anyone who may see a record may talk about it; the note reaches the record's other boxes.
  api.signedIn("postDialogue", (body, caller) => {
    const document = access.visible(caller, requireId(body, "document_id"), optionalString(body, "entity"));
    const note = notes.post(document.id, requireString(body, "dialogue_html"), caller.user);
    live.documentPatched(document.entity, document.id, { dialogue_doc: note }, caller.tokenHash);
    return notes.page(document.id, 0);
  });

  api.signedIn("remindersFetch", (body, caller) => ({
    hits: reminders.forDocument(access.visible(caller, requireId(body, "reminder_document_id")).id),
  }));

  // The record's next reminder follows its tasks: a save, so its boxes, lists and counters do too.
  api.signedIn("remindersEdit", (body, caller) => {
    const edits = reminders.parse(body.reminders);
    const saved = db.transaction(() => {
      const stored = access.visible(
        caller,
        requireId(body, "reminder_document_id"),
        requireId(body, "reminder_entity"),
      );
      access.checkEditable(caller, stored.entity);
      if (stored.temp) throw conflict("Save the record before adding tasks");
      reminders.apply(stored.id, stored.entity, edits);
      const next = reminders.next(stored.id);
      const unchanged = Object.entries(next).every(
        ([key, value]) => JSON.stringify(stored.record[key] ?? null) === JSON.stringify(value),
      );
      if (unchanged) return undefined;
      return { stored, result: documents.save(stored, { ...stored.record, ...next }, caller.user) };
    })();
    if (saved) {
      const { stored, result } = saved;
      live.documentSaved(
        stored.entity,
        documents.rowFor(stored.entity, result.record),
        result.patch,
        stored.id,
        {
          firstSave: false,
        },
      );
      pushCountersAfterSave(live, lists, catalog, result.patch);
    }
    return {};
  });

  api.signedIn("snapshotsFetch", (body, caller) => {
    const document = access.visible(caller, requireId(body, "document_id"));
    return snapshots.page(document.id, pageOf(body));
  });

  api.signedIn("linkFetch", (body, caller) => {
    const document = access.visible(caller, requireId(body, "document_id"), optionText(body, "link_entity"));
    return { link_docs: sharesOf(db, document.id) };
  });

  // A share reaches only staff who may see the record: one who may not refuses the whole send.
  api.signedIn("linkEdit", (body, caller) => {
    const boxData = requireObject(body, "boxData");
    const document = access.visible(
      caller,
      requireId(boxData, "link_document_id"),
      requireId(boxData, "link_entity"),
    );
    const message = optionalString(boxData, "link_message") ?? "";
    if (message.length > shareMessageLimit) {
      throw badRequest(`A message may hold at most ${shareMessageLimit} characters`);
    }
    optionalString(boxData, "title");
    const users = boxData.link_users;
    if (!Array.isArray(users) || users.length === 0)
      throw badRequest("Choose at least one person to share with");
    if (users.length > maxRecipients) throw badRequest(`Share with at most ${maxRecipients} people at once`);
    const label = catalog.entities.get(document.entity)?.label ?? document.entity;
    const recipients = [
      ...new Map(
        users.map((user) => {
          const id = isObject(user) ? user._id : undefined;
          const member = typeof id === "string" ? staff.find(id) : undefined;
          if (!member) throw notFound("No such staff member to share with");
          if (!rightsFor(catalog, member.role).canView(document.entity)) {
            throw conflict(`Not shared: ${member.full_name} may not see ${label} records`);
          }
          return [member.id, member] as const;
        }),
      ).values(),
    ];
    const createdBy = { user_full_name: caller.user.full_name, user_code: caller.user.user_code };
    db.transaction(() => {
      for (const member of recipients) {
        lists.shareLink(member.id, { entity: document.entity, documentId: document.id, message, createdBy });
      }
    })();
    for (const member of recipients) {
      live.userUpdate(member.id, { label: "linkCount", count: lists.linkCount(member.id) });
    }
    return { link_docs: sharesOf(db, document.id) };
  });

  api.signedIn("flagFetch", (body, caller) => {
    const document = access.visible(
      caller,
      requireId(body, "document_id"),
      optionText(body, "flag_document_entity"),
    );
    return { flags: flags.forUser(document, caller.user.id) };
  });

  // A mute is the caller's own: their windows get the new list as a live patch.
  api.signedIn("flagToggleMute", (body, caller) => {
    const document = access.visible(
      caller,
      requireId(body, "flag_document_id"),
      requireId(body, "flag_document_entity"),
    );
    const flagId = requireId(body, "flag_id");
    if (!flags.forUser(document, caller.user.id).some((flag) => flag._id === flagId)) {
      throw notFound("Flag not found");
    }
    flags.toggleMute(document, caller.user.id);
    live.documentPatchedForUser(caller.user.id, document.id, {
      flag_docs: flags.forUser(document, caller.user.id),
    });
    return {};
  });

  api.signedIn("buildGraph", (body, caller) => ({ graph_groups: graph.groups(caller.rights, body.graph) }));
}
