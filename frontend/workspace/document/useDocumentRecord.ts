import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { appSounds, useSound } from "../../foundation/sound";
import { useConfig } from "../config/useConfig";
import { useBoxController } from "../frame/boxController";
import { isRecord, type Rec } from "../records";
import { type DocWindowHandle, docWindowRegistry } from "../windows/docWindowRegistry";
import { hasUnsavedChanges, withoutViewKeys } from "./recordCompare";

export interface DocumentRecordInput {
  entity: string;
  documentId: string;
  preloadedData?: Rec;
  preloadedBoxConfig?: Rec;
  preloadedInitialData?: Rec;
  readonly: boolean;
}

const MINIMUM_SAVING_MS = 800;
const copy = (record: Rec | undefined) => (record ? (structuredClone(record) as Rec) : undefined);

function schemaOf(boxConfig: Rec | undefined): Rec {
  const schema = boxConfig?.workspaceSchema;
  return isRecord(schema) ? schema : {};
}

/**
 * One box's record: loaded unless the box was given it, edited against a baseline copy,
 * saved, registered in the document box registry, and reported to the frame.
 */
export function useDocumentRecord(input: DocumentRecordInput) {
  const { entity, documentId, readonly } = input;
  const { postFetch } = useConfig();
  const controller = useBoxController();
  const playSave = useSound(appSounds.save);
  const [data, setData] = useState<Rec | undefined>(input.preloadedData);
  const [boxConfig, setBoxConfig] = useState<Rec | undefined>(input.preloadedBoxConfig);
  const [baseline, setBaseline] = useState<Rec | undefined>(() =>
    copy(input.preloadedInitialData ?? input.preloadedData),
  );
  const [loading, setLoading] = useState(!input.preloadedData);
  const [saving, setSaving] = useState(false);
  const latest = useRef({ data, boxConfig, baseline });
  latest.current = { data, boxConfig, baseline };

  // Only when the box was not given its record: fetch it; a late answer for a closed box is dropped.
  const given = useRef(input.preloadedData !== undefined);
  useEffect(() => {
    if (given.current) return;
    let current = true;
    setLoading(true);
    postFetch<Rec>("api/crudFetch", { document_id: documentId, entity }).then(
      (answer) => {
        if (!current) return;
        const { box_config, ...record } = answer;
        setBoxConfig(isRecord(box_config) ? box_config : undefined);
        setData(record);
        setBaseline(copy(record));
        setLoading(false);
      },
      (error) => {
        if (!current) return;
        console.error("WorkSpaceResolver fetch error:", error);
        setLoading(false);
      },
    );
    return () => {
      current = false;
    };
  }, [documentId, entity, postFetch]);

  useEffect(() => {
    const handle: DocWindowHandle = {
      entity,
      getData: () => latest.current.data,
      getBoxConfig: () => latest.current.boxConfig,
      getInitialData: () => latest.current.baseline,
      updateData: (fields, { resetDirty = false } = {}) => {
        const record = latest.current.data;
        if (!record) return;
        const merged = { ...record, ...fields };
        setData(merged);
        if (resetDirty) setBaseline(copy(merged));
        else setBaseline((previous) => previous && { ...previous, ...copy(fields) });
      },
      patchData: (fields) => setData((previous) => previous && { ...previous, ...fields }),
      prependData: (listKey, item) =>
        setData((previous) => {
          if (!previous) return previous;
          const list = Array.isArray(previous[listKey]) ? (previous[listKey] as unknown[]) : [];
          return { ...previous, [listKey]: [item, ...list] };
        }),
    };
    docWindowRegistry.register(documentId, handle);
    controller.setWinMeta(documentId, entity);
    return () => {
      docWindowRegistry.unregister(documentId, handle);
      controller.clearWinMeta();
    };
  }, [documentId, entity, controller]);

  const unsaved = hasUnsavedChanges(data, baseline);

  const save = useCallback(async () => {
    const record = latest.current.data;
    if (!record || saving || !hasUnsavedChanges(record, latest.current.baseline)) return;
    setSaving(true);
    const started = Date.now();
    try {
      const answer = await postFetch<{ document?: Rec }>("api/crudEdit", {
        document: copy(withoutViewKeys(record)),
      });
      if (answer.document) {
        const { box_config: _config, box_ref: _ref, ...saved } = answer.document;
        const viewKeys = Object.fromEntries(
          Object.entries(latest.current.data ?? {}).filter(([key]) => key.startsWith("meta__")),
        );
        const next = { ...saved, ...viewKeys };
        setData(next);
        setBaseline(copy(next));
      }
      const left = MINIMUM_SAVING_MS - (Date.now() - started);
      if (left > 0) await new Promise((resolve) => setTimeout(resolve, left));
      if (answer.document) playSave();
    } catch (error) {
      console.error("WorkSpaceResolver save error:", error);
    } finally {
      setSaving(false);
    }
  }, [postFetch, saving, playSave]);

  const schema = useMemo(() => schemaOf(boxConfig), [boxConfig]);
  const loaded = data !== undefined;
  useEffect(() => {
    if (!data) return;
    controller.setTitle(String(data.document_title || data.document_number || entity || ""));
  }, [controller, data, entity]);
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
  }, [controller, loaded, schema, readonly, documentId, entity]);
  const inactive = data?.inactive === true;
  const temp = data ? data.temp !== false : true;
  useEffect(() => {
    if (!loaded) return;
    controller.setSaveCtx({ hasUnsavedChanges: unsaved, saving, inactive, temp, onSave: () => void save() });
  }, [controller, loaded, unsaved, saving, inactive, temp, save]);

  return { data, setData, boxConfig, loading, saving, hasUnsavedChanges: unsaved, save };
}
