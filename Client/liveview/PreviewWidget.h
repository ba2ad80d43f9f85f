#pragma once
#include <QImage>
#include <QModelIndex>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>

#include "LiveViewLink.h"
#include "platform/WinTypes.h"

class CtreeitemData;
class CNormalSendBuffer;
class ImageViewer;
class QGridLayout;
class QModelIndex;
class QView;
class Ui_PreviewWidget;
struct P2PSession;

// The next listen or talk target, kept while the current one is being stopped; started once the
// stop succeeds. A talk target has no channel (-1).
struct PendingVoiceTarget {
    QString deviceId;
    QString deviceName;
    int channel = -1;
    QString channelName;

    bool IsSet() const { return !deviceId.isEmpty(); }
    void Clear() { *this = PendingVoiceTarget(); }
};

// The live-view area: up to 36 video panes laid out by a split template of the local settings,
// under a tool row (talk, listen, record, snapshot, volume, template chooser, extra screens).
// The first one built sits in the main window (GetPreviewWidget); others are top-level windows on
// further screens. Every request to show or close a camera channel in a pane arrives at
// PreviewSlot, which starts relayed streams and hands panes over to P2P streams. GUI thread;
// library callbacks reach it through the request relay.
class PreviewWidget : public QWidget, public LiveViewLink
{
    Q_OBJECT
public:
    static constexpr int PaneCount = 36;
    static constexpr int RelayStartLimitMs = 15000;
    static constexpr int P2PRequestLimitMs = 30000;
    static constexpr int P2PPlayLimitMs = 15000;
    static constexpr int VoiceLimitMs = 5000;
    static constexpr int SnapshotLimitMs = 5000;
    // The talk volume is read this long after the talk opened.
    static constexpr int TalkVolumeDelayMs = 1000;

    explicit PreviewWidget(QWidget* parent = nullptr);
    ~PreviewWidget() override;

    // --- grid and templates ---
    int GetPaneCount() const;
    QView* FindView(const QString& devId, const QString& streamKey, bool takeFree) const;
    QView* FindPlayingView(const QString& devId, const QString& streamKey) const;
    void RebuildGrid(int unused = 0, bool unused2 = true);
    void MaximizeFocusedPane();
    void SwapPanes(QView* target, QView* source);
    void SetSubWidgetVisible(bool visible);
    QView* Pane(int i) const { return i >= 0 && i < PaneCount ? m_views[size_t(i)] : nullptr; }
    int IndexOfPane(const QView* pane) const;
    QView* FocusedPane() const;
    void SetFocusedPane(QView* pane);
    // Whether the chooser's first template is current.
    bool FirstTemplateCurrent() const;
    Ui_PreviewWidget* Form() const { return ui; }

    // --- streams ---
    void StopAllPreviews();
    void SuspendAll(bool bPause) override;
    void RequestP2PStream(QView* pane, const QString& devId, int channel, int stream, const QString& text1,
                          const QString& text2);
    void PlayP2PStream(void* session, QView* pane);
    bool CloseViewP2PStream(QView* pane, const QString& devId, int channel, int stream);
    bool CloseP2PSession(const P2PSession& entry, const QString& devId, int channel);
    // Ends listening when devId is the device listened to (texts on every screen follow).
    void EndListeningFor(const QString& devId);
    // Moves the pane's stream from its old native window to the tile's new one.
    void RebindPaneWindow(QView* pane, quintptr oldWindow);

    // --- focus pane, buttons of every screen ---
    void UpdateFocusViewButtons();
    void EnableListenButton(bool enabled);
    void EnableRecordButton(bool enabled);
    void EnableSnapshotButton(bool enabled);
    void SetListenTextOnAllScreens(bool idle, const QString& text, const QString& detail);
    void SetTalkTextOnAllScreens(bool idle, const QString& text, const QString& detail);
    void SetRecordTextOnAllScreens(const QString& text);
    void SetVolumeOnAllScreens(int volume);
    void UpdateRecordMarksAllScreens();
    void ResetPanesOfChannel(const QString& devId, int channel);

    // --- listen, talk, volume, recording, snapshots ---
    // Switches the listen request on for a channel (the pending target once the previous stopped).
    void StartListen(const QString& devId, const QString& devName, int channel, const QString& channelName);
    void StartTalk(const QString& devId, const QString& devName);
    // Sets the output volume (both halves) of what is heard: the listened stream while listening,
    // else the talk; true when the library took it.
    bool SetDeviceVolume(const QString& devId, int volume);
    // Stops listening; once that succeeds the talk starts as the talk button would start it.
    void StopListeningThenTalk();
    const PendingVoiceTarget& PendingTarget() const { return m_pendingVoice; }
    ImageViewer* SnapshotViewer() const { return m_pImageViewer; }

    // --- extra screens and advertisement pictures ---
    void OpenScreen(int screenIndex);
    void ShowAdImage(const QImage& picture);
    void RestoreAfterAd();

    // Library callbacks; the user value is a request id, a pane or a close record.
    static void CALLBACK StartPreViewCallback(int result, void* session, void* user);
    static void CALLBACK StopPreViewCallback(int result, void* user);
    static void CALLBACK CloseAllPreViewChnlCallback(int result, void* user);
    static void CALLBACK RequestP2PStreamCallback(void* session, void* user);
    static void CALLBACK PlayP2PStreamCallback(int result, long handle, void* user);
    static void CALLBACK SwitchVoiceStateCallback(int result, void* user);
    static void CALLBACK StartTalkCallback(int result, void* user);
    static void CALLBACK StopTalkCallback(int result, void* user);
    static void CALLBACK SnapshotCallback(int flag, const char* fileName, const void* user);

signals:
    void FocusViewSignal(QString strDevID, int nChnnlIndex);
    void SetNVRMenuStateSignal(QModelIndex index, qulonglong nState, bool bAdd);
    // Results on the GUI thread, the request (a CNormalSendBuffer) already out of the table.
    void SwitchVoiceStateCallbackSignal(int nResult, void* pUserData);
    void StartTalkCallbackSignal(int nResult, void* pUserData);
    void StopTalkCallbackSignal(int nResult, void* pUserData);
    // The file name is a copy: the library's own is valid only during its callback.
    void SnapshotCallbackSignal(int nFlag, QString strPicFileName, CNormalSendBuffer* pUserData);

public slots:
    void PreviewSlot(bool bClose, QString strDevID, int nChannelID, int nStream, QView* pView);
    void PreviewSlot(bool bClose, QString strDevID, int nChannelID, int nStream);
    void SetViewModel(int nIndex);
    void OnViewModelChange(int nIndex);
    void HideViewMsgSlot(QView* pView);
    void SetFocusViewSlot(CtreeitemData* pData);
    void OnFocusViewSlot(QString strDevID, int nChnnlIndex);
    void SetNVRMenuStateSlot(QModelIndex index, qulonglong nState, bool bAdd);
    void ShowMutilScreenMenuSlot();
    void OnCloseCurrentScreenPreviewWidgetSlot();
    void OnListenSlot();
    void OnTalkSlot();
    void OnRecordSlot();
    void OnSnapshotSlot();
    void OnVolumeChangedSlot(int value);
    void OnVolumeMuteSlot();
    void SetVolumeOfSelected(int volume);

private slots:
    void SwitchVoiceStateCallbackSlot(int nResult, void* pData);
    void StartTalkCallbackSlot(int nResult, void* pUserData);
    void StopTalkCallbackSlot(int nResult, void* pData);
    void SnapshotCallbackSlot(int nFlag, QString strPicFileName, CNormalSendBuffer* pUserData);

private:
    void StartPreViewCallbackSlot(int nResult, void* pHandle, CNormalSendBuffer* request);
    void RequestP2PStreamCallbackSlot(void* hP2PStreamHandle, CNormalSendBuffer* request);
    void PlayP2PStreamCallbackSlot(int nResult, long lHandle, CNormalSendBuffer* request);
    // The relayed start of steps 3 and 4.3: registers the request and calls the library; false
    // (pane freed) when the call is refused.
    bool StartRelayedStream(QView* pane, const QString& devId, int channel, int stream);
    void PreviewByP2P(const QString& devId, int channel, int stream, QView* pane);
    QView* FirstFreeP2PPane() const;
    // Clears the pane to free: no device, no key, both states -1.
    static void FreePane(QView* pane);
    void CloseChannel(const QString& devId, int channel, bool keepPanes);
    void FillTemplateChooser();
    QView* SparePane();
    // Registers a listen request (on or off) for the channel and sends it.
    void SendListenRequest(const QString& devId, const QString& devName, int channel, const QString& channelName,
                           bool on);
    // The listen buttons of every live view and of the main window.
    void SetListenButtonsEnabled(bool enabled);
    // Whether the talk or listen button shows an open talk or listening (volume changes apply).
    bool VoiceActive() const;
    // The stream selector of the pane that plays the channel, 0 when none does.
    int SelectorOfChannel(const QString& devId, int channel) const;

    Ui_PreviewWidget* ui;
    std::array<QView*, PaneCount> m_views{};
    QPointer<QView> m_pFocusView;
    QGridLayout* m_pPaneLayout = nullptr;
    QView* m_pSparePane = nullptr;
    PendingVoiceTarget m_pendingVoice;
    bool m_bTalkAfterListen = false;
    int m_nRestoreVolume = 0;
    int m_nVolumeBeforeMute = 0;
    ImageViewer* m_pImageViewer = nullptr;  // top-level, hidden until a snapshot is shown
};

// The main live view, the first one constructed.
PreviewWidget* GetPreviewWidget();
// Opens (or closes) a channel in the main live view; queued to the GUI thread when called elsewhere.
void PreviewInMainView(bool bClose, const QString& devId, int channel, int stream);
