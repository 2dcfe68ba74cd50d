import type { ReactNode } from "react";
import type { Rec } from "../../foundation/jsonRecord";
import { ConfigContext, type ConfigContextValue } from "../../workspace/config/configContext";
import { initialConfigState } from "../../workspace/config/configTypes";
import { type WorkSpaceActions, WorkSpaceActionsContext } from "../../workspace/windows/workSpaceContext";
import { entityMap, globalSelects } from "./sampleRecords";

const hits: Rec[] = [
  {
    _id: "contact-7",
    document_model: "contact",
    document_entity: "contact",
    document_title: "Dean Whitfield",
    document_number: "CT-7",
  },
  {
    _id: "loc-9",
    document_model: "location",
    document_entity: "location",
    document_title: "North Yard",
    document_number: "LO-9",
  },
];

/** Answers the few requests the view makes, from memory, and names each in the console. */
async function galleryServer(path: string, body: Rec): Promise<unknown> {
  console.info("gallery request", path, body);
  if (path === "api/searchMaster") return { hits };
  if (path === "api/selectedDocument") return { doc: hits.find((hit) => hit._id === body.document_id) ?? {} };
  if (path === "api/crudFetchId") return { document_id: `new-${Date.now().toString(36)}` };
  return {};
}

const config = {
  ...initialConfigState,
  entityMap,
  globalSelects,
  postFetch: galleryServer as unknown as ConfigContextValue["postFetch"],
} as ConfigContextValue;

const actions = {
  openBox: (entity: string, id: string | number) => console.info("gallery openBox", entity, id),
} as unknown as WorkSpaceActions;

/** The configuration and window actions a document view reads, without a server or window manager. */
export function GalleryWorkspace({ children }: { children: ReactNode }) {
  return (
    <ConfigContext.Provider value={config}>
      <WorkSpaceActionsContext.Provider value={actions}>{children}</WorkSpaceActionsContext.Provider>
    </ConfigContext.Provider>
  );
}
