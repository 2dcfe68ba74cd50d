import { useCallback, useEffect, useRef, useState } from "react";
import { currentEnvironment } from "../../foundation/environments";
import type { Rec } from "../../foundation/jsonRecord";
import { useBoxController } from "../boxes/boxController";
import { useConfig } from "../config/useConfig";
import { editJournal, fieldsToOffer, journalKey, unsavedFields } from "./editJournal";

/** The journal key of a record for the signed-in user; none until the user is known. */
function useJournalKey(documentId: string | null): string | null {
  const { currentUserId } = useConfig();
  if (!documentId || !currentUserId) return null;
  return journalKey(currentEnvironment(), currentUserId, documentId);
}

export interface EditJournalInput {
  documentId: string;
  entity: string;
  data: Rec | undefined;
  baseline: Rec | undefined;
  /** Read-only boxes neither journal nor offer. */
  enabled: boolean;
  /** Puts offered fields back into the record as unsaved edits. */
  onRestore: (fields: Rec) => void;
}

/**
 * Keeps the box's unsaved fields in the journal while it shows the record and, when the
 * record first shows with journaled fields that would change it, offers them back. Nothing
 * is applied without the user's choice; until then the offered fields stay journaled too.
 */
export function useEditJournal({ documentId, entity, data, baseline, enabled, onRestore }: EditJournalInput) {
  const key = useJournalKey(enabled ? documentId : null);
  const controller = useBoxController();
  const [offer, setOffer] = useState<Rec | null>(null);
  const checkedKey = useRef<string | null>(null);
  const latest = useRef({ data, baseline, offer });
  latest.current = { data, baseline, offer };

  // Once per record and user, when the record is there: is there anything to offer?
  const loaded = data !== undefined;
  useEffect(() => {
    if (!key || !loaded || checkedKey.current === key) return;
    checkedKey.current = key;
    const current = latest.current.data;
    if (current) setOffer(fieldsToOffer(editJournal.read(key), entity, current));
  }, [key, loaded, entity]);

  // biome-ignore lint/correctness/useExhaustiveDependencies: scheduled again on every change of the record; the entry is produced from the latest state when it is written
  useEffect(() => {
    if (!key || !loaded || checkedKey.current !== key) return;
    editJournal.schedule(key, () => {
      const { data: record, baseline: base, offer: offered } = latest.current;
      return { entity, fields: { ...offered, ...unsavedFields(record, base) }, writtenAt: Date.now() };
    });
  }, [key, loaded, entity, data, baseline, offer]);

  // Closing the box without saving, once the user confirms it, forgets the entry.
  useEffect(() => {
    if (!key) return;
    controller.setCloseWithoutSaving(() => editJournal.discard(key));
    return () => controller.setCloseWithoutSaving(null);
  }, [controller, key]);

  // A box that goes (closed, moved, minimised) leaves its latest edits written; a confirmed
  // close has already discarded the entry and anything scheduled.
  useEffect(() => {
    if (!key) return;
    return () => editJournal.flush(key);
  }, [key]);

  const restore = useCallback(() => {
    const offered = latest.current.offer;
    setOffer(null);
    if (offered) onRestore(offered);
  }, [onRestore]);
  const discard = useCallback(() => {
    setOffer(null);
    if (key) editJournal.discard(key);
  }, [key]);

  return { offer, restore, discard };
}
