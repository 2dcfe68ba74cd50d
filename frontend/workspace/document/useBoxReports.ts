import { useEffect } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { useBoxController } from "../boxes/boxController";

export interface BoxReportsInput {
  documentId: string;
  entity: string;
  readonly: boolean;
  data: Rec | undefined;
  schema: Rec;
  hasUnsavedChanges: boolean;
  saving: boolean;
  onSave: () => void;
  onAction: (action: Rec) => void;
}

const orNull = (value: unknown) => (value === undefined ? null : value);

/**
 * What the frame shows, reported through the box controller again whenever its inputs
 * change: the action handler and (unless read-only) the window's document always, the
 * rest while a record is loaded.
 */
export function useBoxReports(input: BoxReportsInput) {
  const { documentId, entity, readonly, data, schema, hasUnsavedChanges, saving, onSave, onAction } = input;
  const controller = useBoxController();

  useEffect(() => {
    controller.setActionHandler(onAction);
    return () => controller.setActionHandler(null);
  }, [controller, onAction]);

  // A read-only box (a snapshot) shows a stored version, not the live record: it names no
  // document, so nothing dragged or dropped lands in it, nor in the live record through it.
  useEffect(() => {
    if (!documentId || !entity || readonly) return;
    controller.setWinMeta(documentId, entity);
    return () => controller.clearWinMeta();
  }, [controller, documentId, entity, readonly]);

  const loaded = data !== undefined;
  const title = data ? String(data.document_title || data.document_number || entity || "") : "";
  useEffect(() => {
    if (loaded) controller.setTitle(title);
  }, [controller, loaded, title]);

  useEffect(() => {
    if (!loaded) return;
    controller.setBoxConfigCtx({
      headerTitleClass: typeof schema.header_title_class === "string" ? schema.header_title_class : null,
      canSave: !readonly && schema.can_save === true,
      canFiles: !readonly && schema.can_files === true,
      headerMenu: readonly || !Array.isArray(schema.header_menu) ? [] : (schema.header_menu as Rec[]),
      documentId,
      entity,
    });
    controller.setSnapshotCtx({ documentId, entity });
  }, [controller, loaded, schema, readonly, documentId, entity]);

  const inactive = data?.inactive === true;
  const temp = data ? data.temp !== false : true;
  useEffect(() => {
    if (!loaded) return;
    controller.setSaveCtx({ hasUnsavedChanges, saving, inactive, temp, onSave });
  }, [controller, loaded, hasUnsavedChanges, saving, inactive, temp, onSave]);

  const reminderDate = orNull(data?.document_next_reminder_date);
  const reminderStaff = orNull(data?.document_next_reminder_staff);
  const reminderNotes = orNull(data?.document_next_dialogue_notes);
  useEffect(() => {
    if (!loaded) return;
    controller.setReminderCtx({ date: reminderDate, assignedUser: reminderStaff, notes: reminderNotes });
  }, [controller, loaded, reminderDate, reminderStaff, reminderNotes]);

  const flagged = data?.document_flagged ?? false;
  useEffect(() => {
    if (loaded) controller.setFlagsCtx({ document_flagged: flagged, documentId, entity });
  }, [controller, loaded, flagged, documentId, entity]);

  const graph = data?.document_graph;
  useEffect(() => {
    if (loaded) controller.setGraphCtx({ document_graph: Array.isArray(graph) ? graph : [] });
  }, [controller, loaded, graph]);

  const documentTitle = data?.document_title || "TBD";
  useEffect(() => {
    if (loaded) controller.setLinksCtx({ documentId, entity, documentTitle });
  }, [controller, loaded, documentId, entity, documentTitle]);
}
