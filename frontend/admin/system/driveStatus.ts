import type { TagTone } from "../ui/Tag";

const statusTags: Record<string, [string, TagTone]> = {
  ready: ["Ready", "green"],
  missing: ["Missing", "gray"],
  plugged_in_not_mounted: ["Not Mounted", "yellow"],
  mounted_not_writable: ["Not Writable", "red"],
  mounted_elsewhere: ["Wrong Mount", "orange"],
};

/** The drive status tag. */
export function driveStatusTag(status: unknown): { label: string; tone: TagTone } {
  const text = typeof status === "string" ? status : "";
  const known = statusTags[text];
  return known ? { label: known[0], tone: known[1] } : { label: text || "—", tone: "gray" };
}

export type MountAction = "mounting" | "unmounting" | null;

export interface MountButton {
  label: string;
  tone: TagTone;
  disabled: boolean;
  /** What a press asks for; none while an action runs. */
  action: "mount" | "unmount" | null;
  note: string;
}

/** The mount button and its note, by the action under way and the drive's mount state. */
export function mountButton(running: MountAction, mounted: boolean): MountButton {
  if (running === "mounting")
    return { label: "Mounting…", tone: "yellow", disabled: true, action: null, note: "Mounting drive…" };
  if (running === "unmounting")
    return {
      label: "Unmounting…",
      tone: "yellow",
      disabled: true,
      action: null,
      note: "Flushing writes and unmounting…",
    };
  if (mounted)
    return {
      label: "Mounted",
      tone: "green",
      disabled: false,
      action: "unmount",
      note: "Click to unmount before unplugging",
    };
  return {
    label: "Unmounted",
    tone: "gray",
    disabled: false,
    action: "mount",
    note: "Drive is unmounted — safe to unplug",
  };
}
